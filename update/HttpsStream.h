#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

namespace ostrel::update
{
// One HTTPS GET through libcurl that another thread can cancel at any moment, even while the
// host name's lookup, the connection or the TLS handshake waits for an answer; deleting the
// stream never waits for the network either. HTTPS only, certificate and host name checked, no
// redirect followed; a connection that takes longer than kConnectTimeoutMs, or a transfer that
// receives nothing for kStallTimeoutSeconds, ends as if the connection dropped. The received
// bytes wait in a bounded buffer until they are read.
class HttpsStream
{
public:
    static constexpr long kConnectTimeoutMs = 20000;
    static constexpr long kStallTimeoutSeconds = 20;

    // read()'s wait bound for "until bytes arrive, the reply ends or the transfer fails".
    static constexpr int kWaitForBytes = -1;
    // read()'s answer when its wait bound passed before any byte arrived.
    static constexpr int kNothingYet = -2;

    // Sets libcurl up for the process and keeps it loaded until the process ends; the first call
    // does the work, later ones return at once. Setting up loads libraries and asks the system's
    // loader, so it is done on the message thread before a job starts: a job's thread that waits
    // for the loader could otherwise meet a host that unloads the plug-in and holds the loader
    // while the plug-in's library is taken down.
    static void prepare();

    // The extra headers are lines ending in "\r\n"; the stream does not connect yet.
    HttpsStream (const juce::String& address, const juce::String& extraHeaders);
    ~HttpsStream();

    // Connects and waits for the reply's headers; false when no reply came.
    bool connect();

    int getStatusCode() const { return statusCode; }

    // True when the transfer ended with an error (the connection dropped, stalled, or the
    // certificate was refused).
    bool isError() const;

    // Waits for up to maxBytes of the reply, for at most waitMs unless that is kWaitForBytes;
    // 0 at its end, -1 on an error or a cancel, kNothingYet when the wait bound passed first.
    int read (void* destination, int maxBytes, int waitMs = kWaitForBytes);

    // Any thread: makes a waiting connect or read return at once.
    void cancel();

private:
    static size_t receiveBody (char* data, size_t size, size_t count, void* self);
    static size_t receiveHeader (char* data, size_t size, size_t count, void* self);

    // Runs the transfer one step and waits up to pollMs for the network; false once it is over.
    bool step (int pollMs);

    void* easy = nullptr;
    void* multi = nullptr;
    void* headerList = nullptr;
    std::atomic<bool> cancelled { false };
    std::vector<char> pending;
    size_t pendingStart = 0;
    bool paused = false;
    bool headersComplete = false;
    bool finished = false;
    int finishCode = 0;
    int statusCode = 0;

    JUCE_DECLARE_NON_COPYABLE (HttpsStream)
};
} // namespace ostrel::update
