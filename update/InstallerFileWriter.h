#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace ostrel::update
{
// Writes a downloaded installer through a 16 KiB buffer. On Linux the file is created new and
// private, and never through a symbolic link, since the temporary folder is shared by all users.
class InstallerFileWriter
{
public:
    static constexpr size_t kBufferBytes = 16384;

    InstallerFileWriter() = default;
    ~InstallerFileWriter();

    // Deletes what is at the path, then creates the file; false when it cannot be created.
    bool open (const juce::File& file);
    bool write (const void* data, size_t bytes);
    bool flush();
    void close();

private:
#if JUCE_WINDOWS
    std::unique_ptr<juce::FileOutputStream> stream;
#else
    int descriptor = -1;
    juce::HeapBlock<char> buffer;
    size_t buffered = 0;
#endif

    JUCE_DECLARE_NON_COPYABLE (InstallerFileWriter)
};
} // namespace ostrel::update
