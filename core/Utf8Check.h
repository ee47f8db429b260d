#pragma once

#include <cstddef>

namespace twv
{
// True when the bytes are well-formed UTF-8: no stray continuation bytes, no truncated sequences,
// no overlong forms, surrogates or code points past U+10FFFF. Zero bytes are well-formed. Text
// from outside passes this before it becomes text: the state reader would pass ill-formed bytes
// through into names its next reading refuses, and JUCE's strings trust their UTF-8 and walk past
// the end of a truncated sequence.
bool isWellFormedUtf8 (const char* text, std::size_t numBytes) noexcept;
} // namespace twv
