/*
 * Runs the body once on its own thread and carries its reports to the message thread, where
 * JobRunner::deliver drops any report from a stale generation. postLock makes a post either finish
 * before stop() or see the stop.
 */
#include "update/Job.h"

#include "update/JobRunner.h"

namespace ostrel::update
{
Job::Job (Body bodyToRun, int jobGeneration, juce::WeakReference<JobRunner> owner)
    : juce::Thread ("Ostrel updater"),
      body (std::move (bodyToRun)),
      generation (jobGeneration),
      runner (std::move (owner))
{
}

Job::~Job() = default;

void Job::run()
{
    if (body)
        body (*this);
}

void Job::post (Report report)
{
    const std::lock_guard<std::mutex> hold (postLock);
    if (isStopping())
        return;

    // The queued call holds only copies, never this job, which may be deleted before the call
    // runs.
    juce::MessageManager::callAsync ([weakRunner = runner, postedGeneration = generation, report = std::move (report)]
    {
        JobRunner::deliver (weakRunner, postedGeneration, report);
    });
}

void Job::stop()
{
    const std::lock_guard<std::mutex> hold (postLock);
    signalThreadShouldExit();
    connection.cancel();
}
} // namespace ostrel::update
