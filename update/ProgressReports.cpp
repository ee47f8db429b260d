#include "update/ProgressReports.h"

namespace ostrel::update
{
// Held-back counts go out soon after the interval ends only when the download calls again
// well within an interval.
static_assert (Connection::kProgressRecheckMs < static_cast<int> (kProgressIntervalMs));

Connection::Progress makeProgressReports (Job& job, juce::int64 expectedSize, juce::uint32& lastReportTime, MillisecondClock clock)
{
    // Nothing received is what the card shows before the first report.
    return [&job, expectedSize, &lastReportTime, clock = std::move (clock), lastReported = juce::int64 (0)] (juce::int64 received) mutable
    {
        if (job.threadShouldExit())
            return false;
        if (received == lastReported)
            return true;

        const auto now = clock();
        if (now - lastReportTime >= kProgressIntervalMs || received == expectedSize)
        {
            lastReportTime = now;
            lastReported = received;
            job.post ([received] (UpdateReports& reports) { reports.downloadProgress (received); });
        }
        return true;
    };
}
} // namespace ostrel::update
