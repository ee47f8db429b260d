// A library that runs one update job the way the plug-in does, for a program that loads and unloads
// it the way a host loads and unloads the plug-in. Its one entry point starts the job, lets it
// reach the place the caller names, then destroys the runner as closing the editor does.

#include "update/Connection.h"
#include "update/JobReaper.h"
#include "update/JobRunner.h"

#include "update/ReportRecorder.h"

#include <netdb.h>

#include <cstring>

namespace
{
using namespace ostrel::update;

// How long the job runs before the runner is destroyed: long enough to reach its wait.
constexpr int kSettleMs = 150;
// A worker that is slow to start: longer than a stop waits for the job.
constexpr int kSlowStartMs = 300;

Job::Body bodyFor (const char* kind)
{
    if (std::strcmp (kind, "slow first request") == 0)
        return [] (Job&)
        {
            // Not yet looking at the stop, as a thread the system was slow to run; then the
            // first transfer of the process.
            juce::Thread::sleep (kSlowStartMs);
            HttpsStream first ("https://updates.test/updates/manifest.json", {});
        };
    if (std::strcmp (kind, "system name lookup") == 0)
        return [] (Job&)
        {
            // Inside the system's lookup, which no stop interrupts, when the runner goes.
            addrinfo* found = nullptr;
            if (getaddrinfo ("late.test", "443", nullptr, &found) == 0)
                freeaddrinfo (found);
        };
    if (std::strcmp (kind, "ends at the stop") == 0)
        return [] (Job& job)
        {
            // Ends as soon as it sees the stop, well within the stop's wait: its thread then
            // still returns through this library's code after the job was deleted.
            while (! job.isStopping())
                juce::Thread::sleep (1);
        };
    if (std::strcmp (kind, "libcurl name lookup") == 0)
        return [] (Job& job) { job.connection.get ("https://late.test/updates/manifest.json", Connection::kListByteLimit); };
    return {};
}
} // namespace

// Runs the job of the given kind and destroys its runner; answers how many stopped jobs the
// reaper still holds, or -1 for a kind it does not know.
extern "C" __attribute__ ((visibility ("default"))) int twvRunAndStopJob (const char* kind)
{
    auto body = bodyFor (kind);
    if (! body)
        return -1;
    ostrel::update::test::ReportRecorder reports;
    {
        JobRunner runner (reports);
        runner.startJob (std::move (body));
        juce::Thread::sleep (kSettleMs);
    }
    return JobReaper::waitingCount();
}
