/*
 * Counts heap allocations per thread by replacing the global operator new and delete family and,
 * under glibc, the C allocation functions. Each replacement bumps a thread-local counter and then
 * hands the request to the C allocator. AllocationScope reads the counter through
 * allocationsOnThisThread when it is built and again in count(), so only the difference matters.
 * When HALL_TEST_COUNTS_ALLOCATIONS is 0, none of the replacements are compiled and the counter
 * stays at zero.
 */
#include "AllocationCounter.h"

#include <cerrno>
#include <cstdlib>
#include <new>

namespace
{
// Being thread_local, each thread counts only its own allocations, so a scope sees nothing done on
// other threads.
thread_local long allocationCount = 0;
} // namespace

long hall_test::allocationsOnThisThread() noexcept { return allocationCount; }

#if HALL_TEST_COUNTS_ALLOCATIONS

namespace
{
// A zero-byte request becomes one byte so operator new still returns a distinct non-null pointer;
// a failed malloc becomes std::bad_alloc, as throwing operator new requires.
void* allocate (std::size_t size)
{
    ++allocationCount;
    if (void* memory = std::malloc (size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    ++allocationCount;
    const auto align = static_cast<std::size_t> (alignment);
    // std::aligned_alloc takes a size that is a multiple of the alignment, so the size is rounded
    // up: 100 bytes at alignment 64 gives (100 + 63) / 64 * 64 = 128, and 0 bytes gives 64.
    const auto rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;
    if (void* memory = std::aligned_alloc (align, rounded))
        return memory;
    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
// The nothrow forms reuse the throwing path and turn its bad_alloc into nullptr.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }

// Every delete form goes to std::free, which releases both malloc and aligned_alloc memory; sizes
// and alignments are ignored, and frees are not counted.
void operator delete (void* memory) noexcept { std::free (memory); }
void operator delete[] (void* memory) noexcept { std::free (memory); }
void operator delete (void* memory, std::size_t) noexcept { std::free (memory); }
void operator delete[] (void* memory, std::size_t) noexcept { std::free (memory); }
void operator delete (void* memory, std::align_val_t) noexcept { std::free (memory); }
void operator delete[] (void* memory, std::align_val_t) noexcept { std::free (memory); }
void operator delete (void* memory, std::size_t, std::align_val_t) noexcept { std::free (memory); }
void operator delete[] (void* memory, std::size_t, std::align_val_t) noexcept { std::free (memory); }

#if defined(__GLIBC__)
// JUCE's HeapBlock and C code allocate with malloc directly; glibc lets a program replace the
// malloc family, so those are counted too.
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void __libc_free (void*);

// Each wrapper counts and forwards to glibc's internal entry point; calling malloc from here would
// recurse into this same function.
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
void* memalign (std::size_t alignment, std::size_t size)
{
    ++allocationCount;
    return __libc_memalign (alignment, size);
}
void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    ++allocationCount;
    return __libc_memalign (alignment, size);
}
int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    ++allocationCount;
    *result = __libc_memalign (alignment, size);
    return *result != nullptr ? 0 : ENOMEM;
}
void free (void* memory) { __libc_free (memory); }
}
#endif

#endif
