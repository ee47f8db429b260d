// The replacements behind AllocationCounter.h: every global operator new and delete and, on
// glibc, the malloc family, each counting the calling thread's calls before handing the work to
// the C library. This object is linked only into the test programs that use the header.

#include "support/AllocationCounter.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace
{
thread_local long allocations = 0;
thread_local long releases = 0;
} // namespace

long twv::test::allocationsOnThisThread() noexcept { return allocations; }
long twv::test::releasesOnThisThread() noexcept { return releases; }

#if TWV_TEST_COUNTS_ALLOCATIONS

namespace
{
// The operator new family hands its work to the C library's malloc family. On glibc those are the
// counting replacements below as well, so an operator new counts once for itself and once for
// the malloc it makes: every layer that touches the heap is seen.
void* rawAllocate (std::size_t size) noexcept { return std::malloc (size == 0 ? 1 : size); }

void* rawAllocateAligned (std::size_t size, std::align_val_t alignment) noexcept
{
    // aligned_alloc wants a size that is a multiple of the alignment.
    const auto align = static_cast<std::size_t> (alignment);
    const auto rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;
    return std::aligned_alloc (align, rounded);
}

void rawRelease (void* memory) noexcept { std::free (memory); }

void* allocate (std::size_t size) noexcept
{
    ++allocations;
    return rawAllocate (size);
}

void* allocateAligned (std::size_t size, std::align_val_t alignment) noexcept
{
    ++allocations;
    return rawAllocateAligned (size, alignment);
}

void* allocateOrThrow (std::size_t size)
{
    if (void* memory = allocate (size))
        return memory;
    throw std::bad_alloc();
}

void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
{
    if (void* memory = allocateAligned (size, alignment))
        return memory;
    throw std::bad_alloc();
}

void release (void* memory) noexcept
{
    if (memory != nullptr)
        ++releases;
    rawRelease (memory);
}
} // namespace

void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateAligned (size, alignment);
}
void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateAligned (size, alignment);
}

void operator delete (void* memory) noexcept { release (memory); }
void operator delete[] (void* memory) noexcept { release (memory); }
void operator delete (void* memory, std::size_t) noexcept { release (memory); }
void operator delete[] (void* memory, std::size_t) noexcept { release (memory); }
void operator delete (void* memory, const std::nothrow_t&) noexcept { release (memory); }
void operator delete[] (void* memory, const std::nothrow_t&) noexcept { release (memory); }
void operator delete (void* memory, std::align_val_t) noexcept { release (memory); }
void operator delete[] (void* memory, std::align_val_t) noexcept { release (memory); }
void operator delete (void* memory, std::size_t, std::align_val_t) noexcept { release (memory); }
void operator delete[] (void* memory, std::size_t, std::align_val_t) noexcept { release (memory); }
void operator delete (void* memory, std::align_val_t, const std::nothrow_t&) noexcept { release (memory); }
void operator delete[] (void* memory, std::align_val_t, const std::nothrow_t&) noexcept { release (memory); }

#if defined(__GLIBC__)
// JUCE's HeapBlock and C code allocate with malloc directly; glibc lets a program replace the
// malloc family, so those calls are counted too.
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void __libc_free (void*);

void* malloc (std::size_t size)
{
    ++allocations;
    return __libc_malloc (size);
}
void* calloc (std::size_t count, std::size_t size)
{
    ++allocations;
    return __libc_calloc (count, size);
}
void* realloc (void* memory, std::size_t size)
{
    ++allocations;
    return __libc_realloc (memory, size);
}
void* memalign (std::size_t alignment, std::size_t size)
{
    ++allocations;
    return __libc_memalign (alignment, size);
}
void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    ++allocations;
    return __libc_memalign (alignment, size);
}
int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    // The same contract as glibc's: a power of two that is a multiple of sizeof (void*).
    if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0 || alignment == 0)
        return EINVAL;
    ++allocations;
    void* memory = __libc_memalign (alignment, size);
    if (memory == nullptr)
        return ENOMEM;
    *result = memory;
    return 0;
}
void free (void* memory)
{
    if (memory != nullptr)
        ++releases;
    __libc_free (memory);
}
}
#endif

#endif
