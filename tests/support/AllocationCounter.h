#pragma once

// Counts the heap calls a thread makes, so a test can show that audio-thread code never touches
// the heap. A program that uses this header links twv_test_support, whose AllocationCounter.cpp
// replaces every global operator new and delete and, on glibc, the malloc family.
//
// Sanitizers bring their own allocator, which must not be replaced: under them nothing is
// counted and TWV_TEST_COUNTS_ALLOCATIONS is 0, so a test that needs the count skips.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TWV_TEST_COUNTS_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TWV_TEST_COUNTS_ALLOCATIONS 0
#else
#define TWV_TEST_COUNTS_ALLOCATIONS 1
#endif
#else
#define TWV_TEST_COUNTS_ALLOCATIONS 1
#endif

namespace twv::test
{
/** Allocation calls (operator new, malloc, calloc, realloc, aligned forms) made so far by the
    calling thread; always 0 when not counted. Every layer counts: on glibc an operator new
    counts once for itself and once for the malloc it makes. */
long allocationsOnThisThread() noexcept;

/** Release calls of a non-null block (operator delete, free) made so far by the calling
    thread, counted the same way; always 0 when not counted. */
long releasesOnThisThread() noexcept;

/** The heap calls the calling thread makes while the scope is alive. */
class AllocationScope
{
public:
    AllocationScope() noexcept
        : allocationsAtStart (allocationsOnThisThread()), releasesAtStart (releasesOnThisThread())
    {
    }

    AllocationScope (const AllocationScope&) = delete;
    AllocationScope& operator= (const AllocationScope&) = delete;

    /** Allocations since the scope began. */
    long count() const noexcept { return allocationsOnThisThread() - allocationsAtStart; }

    /** Releases since the scope began. */
    long releases() const noexcept { return releasesOnThisThread() - releasesAtStart; }

    /** Allocations and releases together. */
    long heapCalls() const noexcept { return count() + releases(); }

private:
    long allocationsAtStart;
    long releasesAtStart;
};
} // namespace twv::test
