#include "update/HttpsStream.h"

#include "update/KeepLoaded.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <mutex>

// Stopping a transfer whose host name lookup goes unanswered must not wait for that lookup
// (0x075700 is 7.87.0 in libcurl's version number layout).
static_assert (LIBCURL_VERSION_NUM >= 0x075700, "libcurl 7.87 or newer is needed for CURLOPT_QUICK_EXIT");

namespace ostrel::update
{
namespace
{
    // Bytes kept waiting for the reader before the transfer pauses; a download reads 64 KiB at
    // a time, so this never holds a fast transfer back.
    constexpr size_t kPendingLimit = 256 * 1024;
    // How long one wait for the network lasts at most; a cancel wakes it at once.
    constexpr int kPollMs = 1000;
    // A transfer slower than this many bytes a second for kStallTimeoutSeconds has stalled.
    constexpr long kStallBytesPerSecond = 1;

    CURL* easyOf (void* handle) { return static_cast<CURL*> (handle); }
    CURLM* multiOf (void* handle) { return static_cast<CURLM*> (handle); }
} // namespace

void HttpsStream::prepare()
{
    static std::once_flag once;
    std::call_once (once, []
    {
        curl_global_init (CURL_GLOBAL_DEFAULT);
        // A stopped transfer leaves libcurl's lookup thread behind while the host name's lookup
        // is unanswered (CURLOPT_QUICK_EXIT, below), and that thread runs libcurl's code again
        // when the system's lookup returns, which can be long after the host closed the plug-in
        // and unloaded its library. Unloading the plug-in would unload libcurl with it when
        // nothing else in the host uses libcurl, so libcurl stays loaded for the life of the
        // process.
        keepLoadedForever (reinterpret_cast<const void*> (&curl_easy_init));
    });
}

HttpsStream::HttpsStream (const juce::String& address, const juce::String& extraHeaders)
{
    prepare();
    easy = curl_easy_init();
    multi = curl_multi_init();
    if (easy == nullptr || multi == nullptr)
        return;

    auto* handle = easyOf (easy);
    curl_easy_setopt (handle, CURLOPT_URL, address.toRawUTF8());
    curl_easy_setopt (handle, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt (handle, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt (handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt (handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt (handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt (handle, CURLOPT_NOSIGNAL, 1L);
    // Removing or cleaning up a transfer whose name lookup has not answered would otherwise wait
    // for the lookup thread, for as long as the system's resolver takes (many seconds when the
    // name server is silent). With this, libcurl leaves that thread to end and free its own
    // data by itself.
    curl_easy_setopt (handle, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt (handle, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
    curl_easy_setopt (handle, CURLOPT_LOW_SPEED_LIMIT, kStallBytesPerSecond);
    curl_easy_setopt (handle, CURLOPT_LOW_SPEED_TIME, kStallTimeoutSeconds);
    curl_easy_setopt (handle, CURLOPT_WRITEFUNCTION, &HttpsStream::receiveBody);
    curl_easy_setopt (handle, CURLOPT_WRITEDATA, this);
    curl_easy_setopt (handle, CURLOPT_HEADERFUNCTION, &HttpsStream::receiveHeader);
    curl_easy_setopt (handle, CURLOPT_HEADERDATA, this);

    curl_slist* headers = nullptr;
    for (const auto& line : juce::StringArray::fromLines (extraHeaders))
        if (line.trim().isNotEmpty())
            headers = curl_slist_append (headers, line.trim().toRawUTF8());
    headerList = headers;
    if (headers != nullptr)
        curl_easy_setopt (handle, CURLOPT_HTTPHEADER, headers);

    curl_multi_add_handle (multiOf (multi), handle);
}

HttpsStream::~HttpsStream()
{
    if (multi != nullptr && easy != nullptr)
        curl_multi_remove_handle (multiOf (multi), easyOf (easy));
    if (easy != nullptr)
        curl_easy_cleanup (easyOf (easy));
    if (multi != nullptr)
        curl_multi_cleanup (multiOf (multi));
    curl_slist_free_all (static_cast<curl_slist*> (headerList));
}

size_t HttpsStream::receiveBody (char* data, size_t size, size_t count, void* self)
{
    auto& stream = *static_cast<HttpsStream*> (self);
    const auto bytes = size * count;
    if (stream.pending.size() - stream.pendingStart >= kPendingLimit)
    {
        stream.paused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    stream.pending.insert (stream.pending.end(), data, data + bytes);
    return bytes;
}

size_t HttpsStream::receiveHeader (char* data, size_t size, size_t count, void* self)
{
    auto& stream = *static_cast<HttpsStream*> (self);
    const auto bytes = size * count;
    const bool blankLine = (bytes == 2 && std::memcmp (data, "\r\n", 2) == 0) || (bytes == 1 && data[0] == '\n');
    if (blankLine)
    {
        long code = 0;
        curl_easy_getinfo (easyOf (stream.easy), CURLINFO_RESPONSE_CODE, &code);
        // An interim answer (100 Continue) is followed by the real one.
        constexpr long kFirstFinalStatus = 200;
        if (code >= kFirstFinalStatus || code == 0)
        {
            stream.statusCode = static_cast<int> (code);
            stream.headersComplete = true;
        }
    }
    return bytes;
}

bool HttpsStream::step (int pollMs)
{
    if (finished || cancelled.load())
        return false;

    int running = 0;
    curl_multi_perform (multiOf (multi), &running);

    int queued = 0;
    while (auto* message = curl_multi_info_read (multiOf (multi), &queued))
    {
        if (message->msg == CURLMSG_DONE)
        {
            finished = true;
            finishCode = static_cast<int> (message->data.result);
        }
    }
    if (finished)
        return false;

    // Only wait when the last step brought nothing in; the reader takes what is there first.
    if (pending.size() == pendingStart && ! cancelled.load())
        curl_multi_poll (multiOf (multi), nullptr, 0, pollMs, nullptr);
    return ! cancelled.load();
}

bool HttpsStream::connect()
{
    if (easy == nullptr || multi == nullptr)
        return false;

    while (! headersComplete && step (kPollMs))
    {
    }

    if (cancelled.load())
        return false;
    if (! headersComplete && finishCode == CURLE_OK && finished)
    {
        long code = 0;
        curl_easy_getinfo (easyOf (easy), CURLINFO_RESPONSE_CODE, &code);
        statusCode = static_cast<int> (code);
        headersComplete = statusCode != 0;
    }
    return headersComplete;
}

bool HttpsStream::isError() const
{
    return cancelled.load() || easy == nullptr || (finished && finishCode != CURLE_OK);
}

int HttpsStream::read (void* destination, int maxBytes, int waitMs)
{
    if (maxBytes <= 0)
        return 0;

    const bool bounded = waitMs != kWaitForBytes;
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (std::max (waitMs, 0));
    while (pending.size() == pendingStart)
    {
        if (paused)
        {
            paused = false;
            curl_easy_pause (easyOf (easy), CURLPAUSE_CONT);
            continue;
        }
        auto pollMs = kPollMs;
        if (bounded)
        {
            // The difference wraps with the millisecond counter, so it turns negative once past.
            const auto left = static_cast<int> (deadline - juce::Time::getMillisecondCounter());
            if (left <= 0)
                return cancelled.load() ? -1 : kNothingYet;
            pollMs = std::min (pollMs, left);
        }
        if (! step (pollMs))
            break;
    }

    if (cancelled.load())
        return -1;
    const auto available = pending.size() - pendingStart;
    if (available == 0)
        return isError() ? -1 : 0;

    const auto count = std::min (available, static_cast<size_t> (maxBytes));
    std::memcpy (destination, pending.data() + pendingStart, count);
    pendingStart += count;
    if (pendingStart == pending.size())
    {
        pending.clear();
        pendingStart = 0;
    }
    return static_cast<int> (count);
}

void HttpsStream::cancel()
{
    cancelled.store (true);
    if (multi != nullptr)
        curl_multi_wakeup (multiOf (multi));
}
} // namespace ostrel::update
