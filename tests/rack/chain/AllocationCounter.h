#pragma once

// Sanitizers bring their own allocator, which must not be replaced.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TWV_TEST_COUNTS_ALLOCATIONS 0
#else
#define TWV_TEST_COUNTS_ALLOCATIONS 1
#endif

namespace twv::test
{
long allocationsOnThisThread() noexcept;
} // namespace twv::test
