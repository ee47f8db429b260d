/*
 * Writes the downloaded installer in kBufferBytes chunks: on Windows through a JUCE
 * FileOutputStream, elsewhere through a raw descriptor whose heap buffer write() fills and flush()
 * drains. Nothing is written until open() succeeds; close(), which the destructor also runs,
 * writes what is buffered and releases the file.
 */
#include "update/InstallerFileWriter.h"

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <cstring>
 #include <fcntl.h>
 #include <unistd.h>
#endif

namespace ostrel::update
{
InstallerFileWriter::~InstallerFileWriter()
{
    close();
}

#if JUCE_WINDOWS
bool InstallerFileWriter::open (const juce::File& file)
{
    // A FileOutputStream on an existing file writes after that file's end, so the old file is
    // removed first.
    file.deleteFile();
    stream = std::make_unique<juce::FileOutputStream> (file, kBufferBytes);
    if (stream->openedOk())
        return true;
    stream.reset();
    return false;
}

bool InstallerFileWriter::write (const void* data, size_t bytes)
{
    return stream != nullptr && stream->write (data, bytes);
}

bool InstallerFileWriter::flush()
{
    if (stream == nullptr)
        return false;
    stream->flush();
    return stream->getStatus().wasOk();
}

void InstallerFileWriter::close()
{
    stream.reset();
}
#else
namespace
{
    // Readable and writable by this user only.
    constexpr mode_t kPrivateFileMode = 0600;
} // namespace

bool InstallerFileWriter::open (const juce::File& file)
{
    // Closes any earlier descriptor first, flushing its buffer, so opening again never leaks one.
    close();
    // unlink removes a link itself, never its target.
    ::unlink (file.getFullPathName().toRawUTF8());
    // O_EXCL fails if anything reappeared at the path after the unlink, and O_NOFOLLOW refuses a
    // link as the last component.
    descriptor = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateFileMode);
    if (descriptor < 0)
        return false;
    buffer.malloc (kBufferBytes);
    buffered = 0;
    return true;
}

bool InstallerFileWriter::flush()
{
    if (descriptor < 0)
        return false;
    size_t written = 0;
    while (written < buffered)
    {
        const auto result = ::write (descriptor, buffer.get() + written, buffered - written);
        if (result < 0 && errno == EINTR)
            continue;
        // Zero bytes written counts as a failure, so the loop cannot spin forever.
        if (result <= 0)
            return false;
        written += static_cast<size_t> (result);
    }
    buffered = 0;
    return true;
}

bool InstallerFileWriter::write (const void* data, size_t bytes)
{
    if (descriptor < 0)
        return false;
    const auto* source = static_cast<const char*> (data);
    while (bytes > 0)
    {
        // Example: 20000 bytes written into an empty buffer copy 16384, flush them, then leave
        // 3616 buffered for a later flush or close.
        if (buffered == kBufferBytes && ! flush())
            return false;
        const auto count = std::min (bytes, kBufferBytes - buffered);
        std::memcpy (buffer.get() + buffered, source, count);
        buffered += count;
        source += count;
        bytes -= count;
    }
    return true;
}

void InstallerFileWriter::close()
{
    if (descriptor < 0)
        return;
    flush();
    ::close (descriptor);
    descriptor = -1;
}
#endif
} // namespace ostrel::update
