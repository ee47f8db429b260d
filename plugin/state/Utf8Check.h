#pragma once

#include <cstddef>

namespace twv
{
// True when the bytes are well-formed UTF-8 (no stray continuation bytes, overlong forms,
// surrogates or code points past U+10FFFF). Text that is not is no XML document: the reader
// would pass its bytes through into names the next reading refuses.
bool isWellFormedUtf8 (const char* text, std::size_t numBytes) noexcept;
} // namespace twv
