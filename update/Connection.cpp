/*
 * Runs one HTTPS request at a time for a worker job, either reading a small reply into memory or
 * streaming an installer to a file, while another thread may cancel it. open creates the stream
 * under the lock and checks the status. get and download then read from the stream and delete it
 * before they return. The cancel flag stays set, and whenever it is set the result's error is
 * "cancelled".
 */
#include "update/Connection.h"

#include "update/InstallerFileWriter.h"

namespace ostrel::update
{
namespace
{
    constexpr const char* kCancelled = "cancelled";
    constexpr const char* kNoAnswer = "no answer from the update server (are you online?)";
} // namespace

Connection::~Connection()
{
    deleteStream();
}

void Connection::deleteStream()
{
    // The stream is moved out under the lock but destroyed after the lock is released, so cancel
    // never waits behind the stream's teardown.
    std::unique_ptr<HttpsStream> old;
    {
        const juce::ScopedLock hold (lock);
        old = std::move (stream);
    }
}

void Connection::cancel()
{
    // The flag is set before the lock is taken. An open that installs its stream after this point
    // sees the flag and cancels the new stream itself.
    cancelled.exchange (true);
    const juce::ScopedLock hold (lock);
    if (stream != nullptr)
        stream->cancel();
}

bool Connection::open (const juce::String& address, const juce::String& extraHeaders, Got& got)
{
    if (cancelled.load())
    {
        got.error = kCancelled;
        return false;
    }

    HttpsStream* current = nullptr;
    {
        auto fresh = std::make_unique<HttpsStream> (address, extraHeaders);
        const juce::ScopedLock hold (lock);
        stream = std::move (fresh);
        current = stream.get();
        // Checked again under the lock: a cancel that came between the first check and the swap
        // found no stream to stop, so the new one is stopped here.
        if (cancelled.load())
            current->cancel();
    }

    // Only this thread replaces or deletes the stream, so it stays valid outside the lock.
    if (current->connect())
    {
        got.status = current->getStatusCode();
        if (cancelled.load())
            got.error = kCancelled;
        else if (current->isError())
            got.error = kNoAnswer;
        else if (got.status != kStatusOk)
            got.error = "the update server answered " + juce::String (got.status);
    }
    else
    {
        got.status = 0;
        got.error = cancelled.load() ? kCancelled : kNoAnswer;
    }

    if (got.error.isEmpty())
        return true;
    deleteStream();
    return false;
}

Connection::Got Connection::get (const juce::String& address, int byteLimit)
{
    Got got;
    if (! open (address, "Cache-Control: no-cache\r\n", got))
        return got;

    juce::HeapBlock<char> piece (kListReadBytes);
    while (! cancelled.load())
    {
        const auto count = stream->read (piece.get(), kListReadBytes);
        if (count <= 0)
            break;
        got.body.append (piece.get(), static_cast<size_t> (count));
        // A reply of exactly byteLimit bytes is accepted; one byte more fails. For example,
        // 1048577 bytes is too many against kListByteLimit.
        if (got.body.getSize() > static_cast<size_t> (byteLimit))
        {
            got.error = "the reply was too large";
            break;
        }
    }

    deleteStream();
    if (cancelled.load())
        got.error = kCancelled;
    return got;
}

Connection::Got Connection::download (const juce::String& address, const juce::File& target, juce::int64 expectedSize, const Progress& progress)
{
    Got got;
    if (! open (address, {}, got))
        return got;

    InstallerFileWriter file;
    if (! file.open (target))
    {
        deleteStream();
        got.error = "could not write to " + target.getParentDirectory().getFullPathName();
        return got;
    }

    juce::HeapBlock<char> piece (kDownloadReadBytes);
    juce::int64 received = 0;
    while (! cancelled.load())
    {
        // Nothing yet: the progress callback is still told, so that a count it held back goes out.
        const auto count = stream->read (piece.get(), kDownloadReadBytes, kProgressRecheckMs);
        if (count != HttpsStream::kNothingYet)
        {
            if (count <= 0)
                break;
            received += count;
            // Counted before writing, so no more than expectedSize bytes ever reach the file; the
            // piece that overshoots is dropped.
            if (received > expectedSize)
            {
                got.error = "the download is larger than the update list says";
                break;
            }
            if (! file.write (piece.get(), static_cast<size_t> (count)))
            {
                got.error = "could not write the download (is the disk full?)";
                break;
            }
        }
        // A false answer is handled like a cancel from outside, so the loop ends and the result
        // reports "cancelled".
        if (progress && ! progress (received))
            cancelled.exchange (true);
    }

    // A flush failure is reported only when no earlier error is set, so the first cause is kept.
    if (! file.flush() && got.error.isEmpty())
        got.error = "could not write the download (is the disk full?)";
    deleteStream();

    if (cancelled.load())
        got.error = kCancelled;
    else if (received != expectedSize && got.error.isEmpty())
        got.error = "the download stopped part way (" + juce::String (received) + " of " + juce::String (expectedSize) + " bytes)";

    file.close();
    return got;
}
} // namespace ostrel::update
