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
    // How long stopping waits for a job's thread before the job is left to end on its own.
    static constexpr int kStopWaitMs = 8000;

    explicit JobRunner (UpdateReports& reports);
    ~JobRunner();

    // Stops the running job, then starts the body on a new job's thread.
    void startJob (Job::Body body);

    // Asks the job to exit, cancels its connection and waits for it. A job still running after
    // kStopWaitMs is never killed: it goes to the reaper, which deletes it once its thread ends.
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
