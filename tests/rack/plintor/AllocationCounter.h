#pragma once

#include <atomic>
#include <cstddef>

// Counts every call of the global operator new in this test program, so a test can assert
// that a stretch of audio-thread code allocated nothing.
namespace plintor_test
{
std::size_t allocationCount() noexcept;
}
