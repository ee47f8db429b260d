#pragma once

#include "update/Connection.h"
#include "update/UpdateReports.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <mutex>

namespace ostrel::update
{
class JobRunner;

// The "Ostrel updater" thread: runs one body once, with the connection it talks through. A job
// holds its own copy of the runner's weak reference and its generation, taken when it was
// made, so it never touches the runner or the checker behind it.
class Job : public juce::Thread
{
public:
    using Body = std::function<void (Job&)>;
    using Report = std::function<void (UpdateReports&)>;

    Job (Body body, int generation, juce::WeakReference<JobRunner> runner);
    ~Job() override;

    void run() override;

    // Carries a report to the message thread, where it runs only while this job is still its
    // runner's newest and has not been stopped. A stopped job posts nothing.
    void post (Report report);

    // Message thread: asks the job to exit and cancels its connection. A report being posted
    // meanwhile is posted first, and once this returns the job posts nothing more: a job the
    // host outlives may not reach a message queue that JUCE has since taken down.
    void stop();

    int getGeneration() const { return generation; }

    // True once the job was asked to stop.
    bool isStopping() const { return threadShouldExit() || connection.isCancelled(); }

    Connection connection;

private:
    Body body;
    const int generation;
    const juce::WeakReference<JobRunner> runner;
    // Makes post()'s look at the stop and its handing over of the report one step for stop().
    std::mutex postLock;

    JUCE_DECLARE_NON_COPYABLE (Job)
};
} // namespace ostrel::update
