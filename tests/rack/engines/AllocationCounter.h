#pragma once

// Sanitizers bring their own allocator, which must not be replaced.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ENGINE_TEST_COUNTS_ALLOCATIONS 0
#else
#define ENGINE_TEST_COUNTS_ALLOCATIONS 1
#endif

namespace engine_test
{
// Heap allocations made so far by the calling thread (always 0 when not counted).
long allocationsOnThisThread() noexcept;
} // namespace engine_test
