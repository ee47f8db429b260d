#pragma once

#include "update/Job.h"
#include "update/UpdateReports.h"

#include <memory>

namespace ostrel::update
{
// Runs the update checker's worker jobs one at a time and hands their reports to the checker on
// the message thread. Every start and every stop of a job makes the reports of earlier jobs
// stale; reports that arrive after the runner is gone are dropped. All calls but the delivery
// run on the message thread.
class JobRunner
{
public:
    // How long stopping waits on the message thread for a job's thread to end. A cancelled
    // connection returns within a millisecond or two whatever the network does, so this is
    // enough for the stopped job to end before the next one starts, yet short enough that
    // Cancel, closing the card or closing the editor never holds the host's window up.
    static constexpr int kStopWaitMs = 50;

    explicit JobRunner (UpdateReports& reports);
    ~JobRunner();

    // Stops the running job, then starts the body on a new job's thread.
    void startJob (Job::Body body);

    // Asks the job to exit, cancels its connection and waits for it at most kStopWaitMs. A job
    // still running then is never killed: it goes to the reaper, which deletes it once its thread
    // ends. Either way the job's reports, queued or still to come, are dropped, and the job
    // touches neither the runner nor the checker again (it holds only a weak reference and
    // copies of what it needs), and once this returns it posts nothing more. Never throws.
    void stopJob();

    // Carries a report of the job to the message thread.
    static void post (Job& job, Job::Report report) { job.post (std::move (report)); }

    int getGeneration() const { return generation; }
    bool hasJob() const { return job != nullptr; }
    bool isJobRunning() const { return job != nullptr && job->isThreadRunning(); }

    // Message thread: runs the report when the runner still exists and its generation is the
    // report's.
    static void deliver (const juce::WeakReference<JobRunner>& runner, int generation, const Job::Report& report);

private:
    UpdateReports& reports;
    std::unique_ptr<Job> job;
    int generation = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (JobRunner)
    JUCE_DECLARE_NON_COPYABLE (JobRunner)
};
} // namespace ostrel::update
