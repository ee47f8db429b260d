// Counts the heap allocations of the calling thread: this test program replaces the global
// operator new (and, on glibc, the malloc family) with counting versions.

#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local long allocationCount = 0;
} // namespace

long engine_test::allocationsOnThisThread() noexcept { return allocationCount; }

#if ENGINE_TEST_COUNTS_ALLOCATIONS

void* operator new (std::size_t size)
{
    ++allocationCount;
    if (void* memory = std::malloc (size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}
void* operator new[] (std::size_t size) { return operator new (size); }
void operator delete (void* memory) noexcept { std::free (memory); }
void operator delete[] (void* memory) noexcept { std::free (memory); }
void operator delete (void* memory, std::size_t) noexcept { std::free (memory); }
void operator delete[] (void* memory, std::size_t) noexcept { std::free (memory); }

#if defined(__GLIBC__)
// JUCE's heap blocks allocate with malloc directly; glibc lets a program replace it.
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);

void* malloc (std::size_t size)
{
    ++allocationCount;
    return __libc_malloc (size);
}
void* calloc (std::size_t count, std::size_t size)
{
    ++allocationCount;
    return __libc_calloc (count, size);
}
void* realloc (void* memory, std::size_t size)
{
    ++allocationCount;
    return __libc_realloc (memory, size);
}
}
#endif

#endif
