#pragma once

// Counts heap allocations made by the calling thread; this test program replaces the global
// operator new and delete with counting versions (AllocationCounter.cpp).
// Sanitizers bring their own allocator, which must not be replaced.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define HALL_TEST_COUNTS_ALLOCATIONS 0
#else
#define HALL_TEST_COUNTS_ALLOCATIONS 1
#endif

namespace hall_test
{
long allocationsOnThisThread() noexcept;

/** Allocations made on this thread while the scope was alive. */
class AllocationScope
{
public:
    AllocationScope() noexcept : start (allocationsOnThisThread()) {}
    long count() const noexcept { return allocationsOnThisThread() - start; }

private:
    long start;
};
} // namespace hall_test
