#include "BoundedFileRead.h"

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
#else
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace twv
{
namespace
{
// Bytes asked of the system per read call.
constexpr juce::int64 kReadChunkBytes = 64 * 1024;

// Reads in chunks until the end, a failure, or one byte more than maxBytes (too large).
// readSome (destination, wanted) gives the bytes read, 0 at the end or -1 on failure.
template <typename ReadSome>
BoundedReadOutcome readChunks (juce::int64 maxBytes, juce::MemoryBlock& bytes, ReadSome readSome)
{
    for (;;)
    {
        const auto used = static_cast<juce::int64> (bytes.getSize());
        if (used > maxBytes)
            return BoundedReadOutcome::tooLarge;
        const auto want = juce::jmin (kReadChunkBytes, maxBytes + 1 - used);
        bytes.setSize (static_cast<size_t> (used + want));
        const juce::int64 got = readSome (static_cast<char*> (bytes.getData()) + used, want);
        bytes.setSize (static_cast<size_t> (used + juce::jmax (got, juce::int64 { 0 })));
        if (got < 0)
            return BoundedReadOutcome::failed;
        if (got == 0)
            return BoundedReadOutcome::read;
    }
}
} // namespace

#if JUCE_WINDOWS

BoundedReadOutcome readRegularFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& bytes)
{
    bytes.reset();
    const auto handle = CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return BoundedReadOutcome::failed;

    auto outcome = BoundedReadOutcome::read;
    // Pipes and character devices report another type; only files on a disk are read.
    if (GetFileType (handle) != FILE_TYPE_DISK)
        outcome = BoundedReadOutcome::notRegular;

    if (outcome == BoundedReadOutcome::read)
        outcome = readChunks (maxBytes, bytes, [handle] (char* destination, juce::int64 wanted) -> juce::int64 {
            DWORD got = 0;
            if (! ReadFile (handle, destination, static_cast<DWORD> (wanted), &got, nullptr))
                return -1;
            return static_cast<juce::int64> (got);
        });

    CloseHandle (handle);
    if (outcome != BoundedReadOutcome::read)
        bytes.reset();
    return outcome;
}

#else

BoundedReadOutcome readRegularFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& bytes)
{
    bytes.reset();
    const auto path = file.getFullPathName();

    // Look before opening: opening a FIFO for reading would wait for a writer, and opening a
    // device can have effects of its own.
    struct stat info {};
    if (stat (path.toRawUTF8(), &info) != 0)
        return BoundedReadOutcome::failed;
    if (! S_ISREG (info.st_mode))
        return BoundedReadOutcome::notRegular;

    // Non-blocking, so a file swapped for a FIFO after the look cannot hang the open either.
    const auto descriptor = open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return BoundedReadOutcome::failed;

    auto outcome = BoundedReadOutcome::read;
    if (fstat (descriptor, &info) != 0)
        outcome = BoundedReadOutcome::failed;
    else if (! S_ISREG (info.st_mode))
        outcome = BoundedReadOutcome::notRegular;

    if (outcome == BoundedReadOutcome::read)
        outcome = readChunks (maxBytes, bytes, [descriptor] (char* destination, juce::int64 wanted) -> juce::int64 {
            for (;;)
            {
                const auto got = ::read (descriptor, destination, static_cast<size_t> (wanted));
                if (got >= 0 || errno != EINTR)
                    return static_cast<juce::int64> (got);
            }
        });

    close (descriptor);
    if (outcome != BoundedReadOutcome::read)
        bytes.reset();
    return outcome;
}

#endif
} // namespace twv
