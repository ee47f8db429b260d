#pragma once

#include "update/HttpsStream.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>

namespace ostrel::update
{
// The one channel through which a worker job talks to the network: one request at a time,
// cancellable from another thread. A connection serves one job; once cancelled, every call
// ends with "cancelled" before touching the network.
class Connection
{
public:
    static constexpr int kListByteLimit = 1048576;
    static constexpr int kListReadBytes = 16384;
    static constexpr int kDownloadReadBytes = 65536;

    static constexpr int kStatusOk = 200;

    // A download that receives nothing for this long calls its progress callback again with the
    // bytes so far, so that a report the callback held back still goes out while the server
    // sends nothing more.
    static constexpr int kProgressRecheckMs = 20;

    struct Got
    {
        int status = 0;
        juce::MemoryBlock body;
        juce::String error;
    };

    using Progress = std::function<bool (juce::int64)>;

    Connection() = default;
    ~Connection();

    // Connects; true when the reply can be read (status 200, no error).
    bool open (const juce::String& address, const juce::String& extraHeaders, Got& got);

    // Reads the reply into memory, at most byteLimit bytes.
    Got get (const juce::String& address, int byteLimit);

    // Streams the reply into the file, never more than expectedSize bytes; the progress
    // callback receives the bytes so far, after every piece and after every kProgressRecheckMs
    // without one, and may answer false to stop.
    Got download (const juce::String& address, const juce::File& target, juce::int64 expectedSize, const Progress& progress);

    // Any thread: sets the cancel flag and makes a waiting connect or read return.
    void cancel();

    bool isCancelled() const { return cancelled.load(); }

private:
    void deleteStream();

    juce::CriticalSection lock;
    std::unique_ptr<HttpsStream> stream;
    std::atomic<bool> cancelled { false };

    JUCE_DECLARE_NON_COPYABLE (Connection)
};
} // namespace ostrel::update
