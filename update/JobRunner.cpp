#include "update/JobRunner.h"

#include "update/JobReaper.h"
#include "update/KeepLoaded.h"

namespace ostrel::update
{
JobRunner::JobRunner (UpdateReports& reportsTarget)
    : reports (reportsTarget)
{
}

JobRunner::~JobRunner()
{
    stopJob();
    masterReference.clear();
}

void JobRunner::startJob (Job::Body body)
{
    // Jobs talk to the network; libcurl is set up here, on the message thread, never on theirs.
    HttpsStream::prepare();
    // A job's thread runs this library's code to its very end, after the job already counts as
    // ended and may have been deleted; a host that unloads the plug-in then would take that code
    // away from under it. So once a job has run, the library stays until the process ends.
    keepThisLibraryLoaded();
    stopJob();
    ++generation;
    job = std::make_unique<Job> (std::move (body), generation, juce::WeakReference<JobRunner> (this));
    job->startThread();
}

void JobRunner::stopJob()
{
    if (job == nullptr)
        return;

    job->stop();

    if (job->waitForThreadToExit (kStopWaitMs))
        job.reset();
    else
        JobReaper::adopt (std::move (job));

    ++generation;
}

void JobRunner::deliver (const juce::WeakReference<JobRunner>& runner, int postedGeneration, const Job::Report& report)
{
    auto* current = runner.get();
    if (current == nullptr || current->generation != postedGeneration)
        return;
    report (current->reports);
}
} // namespace ostrel::update
