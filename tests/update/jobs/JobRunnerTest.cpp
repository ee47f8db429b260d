/*
 * Tests JobRunner, which runs one job body at a time on a thread named "Ostrel updater" and passes
 * what the body posts to a recorder through the message loop. A queued report is dropped when a
 * newer job starts, when the job is stopped, or when the runner is gone before the loop reaches
 * it, and each start and each stop that found a job bumps a generation counter. A job that ignores
 * its stop is handed after kStopWaitMs to JobReaper, which deletes it once its thread ends. The
 * file also checks the pacing of makeProgressReports under a hand-moved clock and the refusal of a
 * build without update settings.
 */
#include "update/BuildSettings.h"
#include "update/JobReaper.h"
#include "update/JobRunner.h"
#include "update/ProgressReports.h"
#include "update/UpdateJobs.h"

#include "update/ReportRecorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <system_error>
#include <thread>

using namespace ostrel::update;
using namespace ostrel::update::test;

namespace
{
// Sleeps 1 ms at a time until the job is told to stop, so a body can hold its thread until the
// runner stops it.
void waitForExit (Job& job)
{
    while (! job.threadShouldExit())
        juce::Thread::sleep (1);
}

Job::Report failure (const juce::String& text)
{
    // The recorder writes this report as "fetchFailed: <text>".
    return [text] (UpdateReports& reports) { reports.fetchFailed (text); };
}

class JobRunnerTest : public twv::test::JuceTest
{
protected:
    ReportRecorder recorder;
};

TEST_F (JobRunnerTest, AReportOfTheNewestJobRuns)
{
    JobRunner runner (recorder);
    runner.startJob ([] (Job& job) { job.post (failure ("one")); });
    // Messages are pumped until the report arrives, since delivery happens on the message thread.
    EXPECT_TRUE (pumpUntil ([&] { return recorder.lines.size() == 1; }, 5000));
    EXPECT_EQ (recorder.lines, juce::StringArray ("fetchFailed: one"));
}

TEST_F (JobRunnerTest, StartingAJobDropsEveryReportTheFirstHadQueued)
{
    JobRunner runner (recorder);
    std::atomic<bool> posted { false };
    runner.startJob ([&posted] (Job& job)
    {
        job.post (failure ("stale"));
        posted = true;
        waitForExit (job);
        job.post (failure ("after stop"));
    });
    // Waits until "stale" is queued, so the second start really has a report to drop.
    while (! posted)
        juce::Thread::sleep (1);

    // Starting again stops the first job; both its queued report and the one it posts after
    // stopping are dropped.
    runner.startJob ([] (Job& job) { job.post (failure ("fresh")); });
    EXPECT_TRUE (pumpUntil ([&] { return recorder.lines.size() == 1; }, 5000));
    // A further pump gives any wrongly kept report time to show up.
    twv::test::pumpMessages (50);
    EXPECT_EQ (recorder.lines, juce::StringArray ("fetchFailed: fresh"));
}

TEST_F (JobRunnerTest, StoppingDropsReportsAlreadyQueued)
{
    JobRunner runner (recorder);
    runner.startJob ([] (Job& job) { job.post (failure ("queued")); });
    // The body has finished, but its report stays queued because no messages have been pumped yet.
    while (runner.isJobRunning())
        juce::Thread::sleep (1);
    runner.stopJob();
    twv::test::pumpMessages (50);
    EXPECT_TRUE (recorder.lines.isEmpty());
}

TEST_F (JobRunnerTest, ReportsQueuedWhenTheRunnerIsGoneRunNothing)
{
    {
        // The runner is destroyed at the end of this block, after the report is queued and before
        // any pump.
        JobRunner runner (recorder);
        std::atomic<bool> posted { false };
        runner.startJob ([&posted] (Job& job)
        {
            job.post (failure ("orphan"));
            posted = true;
        });
        while (! posted)
            juce::Thread::sleep (1);
    }
    twv::test::pumpMessages (50);
    EXPECT_TRUE (recorder.lines.isEmpty());
}

TEST_F (JobRunnerTest, GenerationGrowsOnEveryStartAndEveryStopThatFoundAJob)
{
    JobRunner runner (recorder);
    runner.stopJob();
    // A stop that finds no job leaves the generation at 0.
    EXPECT_EQ (runner.getGeneration(), 0);

    runner.startJob ([] (Job&) {});
    EXPECT_EQ (runner.getGeneration(), 1);
    runner.startJob ([] (Job&) {});
    // The second start first stops the running job (1 to 2), then starts its own (2 to 3).
    EXPECT_EQ (runner.getGeneration(), 3);
    runner.stopJob();
    EXPECT_EQ (runner.getGeneration(), 4);
    EXPECT_FALSE (runner.hasJob());
    runner.stopJob();
    EXPECT_EQ (runner.getGeneration(), 4);
}

TEST_F (JobRunnerTest, OneUpdaterThreadAtATime)
{
    JobRunner runner (recorder);
    std::atomic<int> running { 0 };
    std::atomic<int> mostAtOnce { 0 };
    // Five starts 5 ms apart; each start must end the previous body, which waits for its stop,
    // before the next runs.
    for (int i = 0; i < 5; ++i)
    {
        runner.startJob ([&] (Job& job)
        {
            // Records the highest number of bodies seen running at once.
            mostAtOnce = std::max (mostAtOnce.load(), ++running);
            EXPECT_EQ (juce::Thread::getCurrentThread()->getThreadName(), "Ostrel updater");
            waitForExit (job);
            --running;
        });
        // Gives each body time to start before the next start stops it.
        juce::Thread::sleep (5);
    }
    runner.stopJob();
    EXPECT_EQ (mostAtOnce.load(), 1);
    EXPECT_EQ (running.load(), 0);
}

// The body's captures live as long as the job object, so a sentinel tells when it was deleted.
struct Sentinel
{
    explicit Sentinel (std::atomic<bool>& flag) : deleted (flag) {}
    ~Sentinel() { deleted = true; }
    std::atomic<bool>& deleted;
};

TEST_F (JobRunnerTest, AJobThatIgnoresTheStopIsReapedWhenItEndsAndNeverKilled)
{
    // Returns, not hangs: stopping waits kStopWaitMs, however long the job goes on.
    constexpr juce::uint32 kReturnsMs = 2000;
    std::atomic<bool> deleted { false };
    std::atomic<bool> released { false };
    std::atomic<bool> bodyFinished { false };
    // The body's capture becomes the only owner once the local pointer is reset, so the flag turns
    // true only when the job object is deleted.
    auto sentinel = std::make_shared<Sentinel> (deleted);

    auto runner = std::make_unique<JobRunner> (recorder);
    runner->startJob ([sentinel, &released, &bodyFinished] (Job& job)
    {
        while (! released)
            juce::Thread::sleep (1);
        bodyFinished = true;
        job.post (failure ("too late"));
    });
    sentinel.reset();

    const auto started = juce::Time::getMillisecondCounter();
    runner->stopJob();
    const auto waited = juce::Time::getMillisecondCounter() - started;
    // The stop waits the full kStopWaitMs for a job that never ends, but no longer.
    EXPECT_GE (waited, static_cast<juce::uint32> (JobRunner::kStopWaitMs));
    EXPECT_LT (waited, kReturnsMs);
    EXPECT_FALSE (runner->hasJob());
    // Handed over to the reaper instead of being waited for or killed.
    EXPECT_EQ (JobReaper::waitingCount(), 1);

    // The runner (and the checker above it) may go while the job is still in the reaper.
    runner.reset();
    // The runner is gone, but the job and its captures are still alive.
    EXPECT_FALSE (deleted.load());

    // Releasing the body lets its thread end, after which the reaper deletes the job and its
    // captures.
    released = true;
    EXPECT_TRUE (pumpUntil ([&] { return deleted.load(); }, 5000));
    EXPECT_TRUE (bodyFinished.load());
    // The reaper marks its waiter done just after the job is deleted, on the waiter's thread.
    EXPECT_TRUE (pumpUntil ([] { return JobReaper::waitingCount() == 0; }, 1000));
    twv::test::pumpMessages (50);
    // The "too late" report posted after the stop never runs.
    EXPECT_TRUE (recorder.lines.isEmpty());
}

// The system may refuse the thread that waits for a stopped job, or the memory to make it; the
// job then stays whole until its own thread has ended, and the stop still returns.
TEST_F (JobRunnerTest, AJobWhoseWaiterCannotStartIsKeptUntilItsThreadEnds)
{
    // Each refusal throws what a failed thread start or allocation would throw.
    struct Refusal
    {
        const char* name;
        std::function<void()> raise;
    };
    const Refusal refusals[] = {
        { "no thread", [] { throw std::system_error (std::make_error_code (std::errc::resource_unavailable_try_again)); } },
        { "no memory", [] { throw std::bad_alloc(); } },
    };
    for (const auto& refusal : refusals)
    {
        SCOPED_TRACE (refusal.name);
        std::atomic<bool> deleted { false };
        std::atomic<bool> released { false };
        std::atomic<bool> bodyFinished { false };
        auto sentinel = std::make_shared<Sentinel> (deleted);
        // Built directly instead of through a runner, with an empty weak reference in place of
        // one.
        auto job = std::make_unique<Job> ([sentinel, &released, &bodyFinished] (Job&)
        {
            while (! released)
                juce::Thread::sleep (1);
            bodyFinished = true;
        }, 1, juce::WeakReference<JobRunner>());
        sentinel.reset();
        job->startThread();
        // The body ignores the stop and keeps its thread running.
        job->stop();

        // A starter that throws instead of returning a thread, standing in for the system's
        // refusal.
        const JobReaper::WaiterStarter refused = [&refusal] (std::function<void()>) -> std::thread
        {
            refusal.raise();
            return {};
        };
        // adopt keeps the exception to itself; the job is still counted and not deleted while its
        // thread runs.
        EXPECT_NO_THROW (JobReaper::adopt (std::move (job), refused));
        EXPECT_FALSE (deleted.load());
        EXPECT_EQ (JobReaper::waitingCount(), 1);
        EXPECT_FALSE (deleted.load());

        released = true;
        // Once the body returns, the job is deleted and the count drops to zero even without a
        // waiter thread.
        EXPECT_TRUE (pumpUntil ([] { return JobReaper::waitingCount() == 0; }, 5000));
        EXPECT_TRUE (bodyFinished.load());
        EXPECT_TRUE (deleted.load());
    }
}

// A clock the test moves by hand.
struct FakeClock
{
    juce::uint32 operator()() const { return now->load(); }
    // Shared so every copy of the clock reads the one counter the test moves.
    std::shared_ptr<std::atomic<juce::uint32>> now = std::make_shared<std::atomic<juce::uint32>> (0);
};

TEST_F (JobRunnerTest, ProgressIsReportedAtMostEvery80MsPlusTheFinalCountAndNothingIsHeldBackForGood)
{
    struct Step
    {
        juce::uint32 time;
        juce::int64 bytes;
    };
    constexpr juce::int64 kSize = 1000;
    // Nothing received is never reported; the first report goes out at once; 79 ms is too soon,
    // 80 ms is not, and a count held back goes out then even when no byte came since; the same
    // count never goes out twice; the last byte always goes out; the millisecond counter may wrap.
    const Step steps[] = { { 0xffffffe0u, 0 },   { 0xfffffff0u, 100 }, { 0xfffffff5u, 200 }, { 0x3fu, 200 },
                           { 0x40u, 200 },       { 0xa0u, 200 },       { 0xa1u, 300 },       { 0xa5u, 500 },
                           { 0xa6u, kSize },     { 0x200u, kSize } };

    JobRunner runner (recorder);
    runner.startJob ([&steps] (Job& job)
    {
        FakeClock clock;
        // Starts 1000 ms before the first step so the first nonzero count counts as already due.
        juce::uint32 lastReportTime = steps[0].time - 1000;
        auto progress = makeProgressReports (job, kSize, lastReportTime, clock);
        for (const auto& step : steps)
        {
            clock.now->store (step.time);
            EXPECT_TRUE (progress (step.bytes));
        }
    });
    // Trace: 0 bytes sends nothing; 100 at 0xfffffff0 goes at once; 200 at +5 ms is held; at 0x3f
    // the wrapped gap is 0x4f, 79 ms, still held; at 0x40 it is 80 ms and 200 goes; 200 again at
    // 0xa0 is not repeated; 300 at 0xa1, 97 ms after 0x40, goes; 500 at 4 ms later is held; 1000,
    // the full size, goes at once; repeated 1000 is skipped: four reports.
    EXPECT_TRUE (pumpUntil ([&] { return recorder.progress.size() == 4; }, 5000));
    twv::test::pumpMessages (50);
    EXPECT_EQ (recorder.progress, juce::Array<juce::int64> (100, 200, 300, kSize));
}

TEST_F (JobRunnerTest, ProgressAfterTheStopAsksToStopAndPostsNothing)
{
    std::atomic<int> answer { -1 };
    JobRunner runner (recorder);
    runner.startJob ([&answer] (Job& job)
    {
        juce::uint32 lastReportTime = 0;
        // The last report time lives with the caller and is passed by reference.
        auto progress = makeProgressReports (job, 10, lastReportTime);
        waitForExit (job);
        // After the stop the callback answers false, asking the transfer to stop, and queues
        // nothing.
        answer = progress (10) ? 1 : 0;
    });
    runner.stopJob();
    EXPECT_EQ (answer.load(), 0);
    twv::test::pumpMessages (50);
    EXPECT_TRUE (recorder.progress.isEmpty());
}
TEST_F (JobRunnerTest, ABuildWithoutItsSettingsAsksNobodyAndSaysSo)
{
    // Runs only in builds that lack the list address or the public key.
    if (updateListAddress().isNotEmpty() && ! kUpdatePublicKey().isEmpty())
        GTEST_SKIP() << "this build is set up to check for updates";

    JobRunner runner (recorder);
    // The check uses the build's own settings, so without them it refuses before contacting
    // anyone.
    runner.startJob (makeCheckJob ({ updateListAddress(), kUpdatePublicKey(), "linux-x64", std::nullopt, "TidewendPello", *Version::parse ("1.0.1") }));
    EXPECT_TRUE (pumpUntil ([&] { return recorder.lines.size() == 1; }, 5000));
    EXPECT_EQ (recorder.lines, juce::StringArray ("listRefused: this build is not set up to check for updates"));
}
} // namespace
