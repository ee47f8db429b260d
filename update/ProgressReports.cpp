#include "update/ProgressReports.h"

namespace ostrel::update
{
Connection::Progress makeProgressReports (Job& job, juce::int64 expectedSize, juce::uint32& lastReportTime, MillisecondClock clock)
{
    return [&job, expectedSize, &lastReportTime, clock = std::move (clock)] (juce::int64 received)
    {
        if (job.threadShouldExit())
            return false;

        const auto now = clock();
        if (now - lastReportTime >= kProgressIntervalMs || received == expectedSize)
        {
            lastReportTime = now;
            job.post ([received] (UpdateReports& reports) { reports.downloadProgress (received); });
        }
        return true;
    };
}
} // namespace ostrel::update
