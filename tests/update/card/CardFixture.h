/*
 * Gives card tests a host window holding the checker under test, with its background jobs replaced
 * by RecordingJobs. RecordingJobs only appends each request to a JobLog shared with the test. make
 * builds that host for a build version and settings and shows it on the desktop. It also makes the
 * checker's process starter record each argument list, joined with '|', into started and report
 * success. SetUp calls make ("1.0.1"), so checker(), card() and driveTo work in every test, and a
 * test that calls make again gets a new host and an empty log.
 */
#pragma once

#include "tools/update-card/CardStates.h"
#include "tools/update-card/HarnessHost.h"
#include "update/card/UpdateCard.h"

#include "support/JuceSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ostrel::update::test
{
// What the checker asked its jobs to do. The checker owns the jobs; the test keeps the log.
struct JobLog
{
    std::vector<CheckRequest> checks;
    std::vector<DownloadRequest> downloads;
    std::vector<std::pair<juce::File, Installer>> opens;
    int stops = 0;

    // Counts every job started, not counting stops: one check plus one download gives 2.
    int starts() const { return static_cast<int> (checks.size() + downloads.size() + opens.size()); }
};

struct RecordingJobs : CheckerJobs
{
    explicit RecordingJobs (std::shared_ptr<JobLog> jobLog) : log (std::move (jobLog)) {}

    void startCheck (CheckRequest request) override { log->checks.push_back (std::move (request)); }
    void startDownload (DownloadRequest request) override { log->downloads.push_back (std::move (request)); }
    void startOpen (const juce::File& file, const Installer& installer) override { log->opens.emplace_back (file, installer); }
    void stop() override { ++log->stops; }

    std::shared_ptr<JobLog> log;
};

// The stand-in editor on screen, its checker with recorded jobs, reports played to it directly.
class CardTest : public twv::test::JuceTest
{
protected:
    // Runs in the constructor, so it happens before SetUp creates any host window.
    CardTest() { harness::actAsStandaloneApplication(); }

    void SetUp() override { make ("1.0.1"); }

    void TearDown() override { host.reset(); }

    void make (const juce::String& version, UpdateSettings settings = harness::sampleSettings())
    {
        // The old host is destroyed first, so its checker and jobs are gone before the new log and
        // host are made.
        host.reset();
        log = std::make_shared<JobLog>();
        host = std::make_unique<harness::HarnessHost> (version, std::move (settings), std::make_unique<RecordingJobs> (log));
        host->addToDesktop (0);
        host->setVisible (true);
        checker().setProcessStarter ([this] (const juce::StringArray& arguments)
        {
            started.add (arguments.joinIntoString ("|"));
            return true;
        });
    }

    UpdateChecker& checker() { return host->checker; }
    UpdateChecker::Overlay& card()
    {
        EXPECT_NE (checker().getCard(), nullptr);
        return *checker().getCard();
    }
    bool cardShows() { return checker().getCard() != nullptr && card().isVisible(); }

    // ASSERT_TRUE here returns only from driveTo, not from the calling test, which carries on
    // after a failed drive.
    void driveTo (const juce::String& state) { ASSERT_TRUE (harness::driveToState (checker(), state, installerFile)); }

    std::unique_ptr<harness::HarnessHost> host;
    std::shared_ptr<JobLog> log;
    juce::StringArray started;
    juce::File installerFile = harness::sampleDownloadedFile();
};
} // namespace ostrel::update::test
