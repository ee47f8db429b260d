// What the checker asks of its jobs and keeps between the steps: the inputs a check or download
// starts with, busy checks that start nothing, closing the card, the failed-file clean-up, the
// card following the editor and leaving with the checker.

#include "CardFixture.h"

#include "update/DownloadFiles.h"
#include "update/Platform.h"

using namespace ostrel::update;
using namespace ostrel::update::test;
using State = UpdateChecker::State;

namespace
{
// Adds nothing to CardTest; every test below uses its helpers as they are and reads what the
// checker asked of its jobs from log.
class CheckerFlow : public CardTest
{
};

// One checkNow records exactly one check request, built from the sample settings, the platform
// key, the product key and the running version "1.0.1"; the OS version is compared only for
// presence, since its value depends on the machine.
TEST_F (CheckerFlow, ACheckStartsWithTheSettingsAndThisBuildTakenNow)
{
    checker().checkNow();
    ASSERT_EQ (log->checks.size(), 1u);
    const auto& request = log->checks.front();
    EXPECT_EQ (request.listAddress, harness::sampleSettings().listAddress);
    EXPECT_EQ (request.publicKey, harness::sampleSettings().publicKey);
    EXPECT_EQ (request.platformKey, kPlatformKey);
    EXPECT_EQ (request.productKey, "TidewendPello");
    EXPECT_EQ (request.current.toString(), "1.0.1");
    EXPECT_EQ (request.thisOs.has_value(), thisOsVersion().has_value());
}

// Each row is rebuilt with make and driveTo, so no state carries over between rows. A second
// checkNow must leave the state, the card pointer, the job starts, the bytes received and the
// release as they were, and stop nothing.
TEST_F (CheckerFlow, CheckingWhileBusyShowsTheSameCardAndStartsNothing)
{
    for (const auto* busy : { "checking", "downloading", "verifying" })
    {
        SCOPED_TRACE (busy);
        make ("1.0.1");
        driveTo (busy);
        const auto* cardBefore = checker().getCard();
        const auto startsBefore = log->starts();
        const auto received = checker().getReceived();
        const auto release = checker().getRelease().name;

        checker().checkNow();

        // The nested choice maps the row's name back to its State; for example, "downloading"
        // expects State::downloading.
        EXPECT_EQ (checker().getState(), juce::String (busy) == "checking" ? State::checking
                                         : juce::String (busy) == "downloading" ? State::downloading
                                                                                : State::verifying);
        EXPECT_EQ (checker().getCard(), cardBefore);
        EXPECT_TRUE (cardShows());
        EXPECT_EQ (log->starts(), startsBefore);
        EXPECT_EQ (log->stops, 0);
        EXPECT_EQ (checker().getReceived(), received);
        EXPECT_EQ (checker().getRelease().name, release);
    }
}

// From readyToInstall a new check clears the release name, the allowed hosts and the kept file;
// the log then holds two check requests, so a new job really started.
TEST_F (CheckerFlow, CheckingAgainForgetsTheReleaseHostsAndFile)
{
    driveTo ("readyToInstall");
    ASSERT_NE (checker().getDownloadedFile(), juce::File());
    checker().checkNow();
    EXPECT_EQ (checker().getState(), State::checking);
    EXPECT_EQ (checker().getRelease().name, "");
    EXPECT_TRUE (checker().getAllowedHosts().isEmpty());
    EXPECT_EQ (checker().getDownloadedFile(), juce::File());
    EXPECT_EQ (log->checks.size(), 2u);
}

// Each row gives the host list that the list check reports. Only the sample download host counts
// as allowed; another host or an empty list does not. In every row the download job still starts
// and carries that judgement as addressAllowed, with the release's first installer and version
// "1.2.0".
TEST_F (CheckerFlow, TheDownloadAddressIsJudgedBeforeTheJobStarts)
{
    struct Row
    {
        juce::StringArray hosts;
        bool allowed;
    };
    for (const auto& row : { Row { { harness::kDownloadHost }, true }, Row { { "other.example.com" }, false }, Row { {}, false } })
    {
        make ("1.0.1");
        checker().checkNow();
        // listChecked stands in for the check job's report and moves the checker to available, so
        // primaryClicked takes the offer.
        checker().listChecked (harness::sampleVerdict (Verdict::Kind::available), row.hosts, "linux-x64", {});
        checker().primaryClicked();

        ASSERT_EQ (log->downloads.size(), 1u);
        const auto& request = log->downloads.front();
        EXPECT_EQ (request.addressAllowed, row.allowed) << row.hosts.joinIntoString (",");
        EXPECT_EQ (request.installer.url, harness::sampleRelease().installers.begin()->second.url);
        EXPECT_EQ (request.productKey, "TidewendPello");
        EXPECT_EQ (request.version.toString(), "1.2.0");
        EXPECT_EQ (request.platformKey, kPlatformKey);
        EXPECT_EQ (checker().getState(), State::downloading);
    }
}

// Opening from readyToInstall hands the kept file to the open job together with the first
// installer's sha256, so the digest is compared again at open time.
TEST_F (CheckerFlow, OpeningTheInstallerChecksTheKeptFileAgain)
{
    driveTo ("readyToInstall");
    checker().openInstaller();
    ASSERT_EQ (log->opens.size(), 1u);
    EXPECT_EQ (log->opens.front().first, installerFile);
    EXPECT_EQ (log->opens.front().second.sha256, harness::sampleRelease().installers.begin()->second.sha256);
}

// Runs only where opensInstallers is false for this platform. There OK returns to idle without an
// open request and without a stop, and the saved file keeps its content.
TEST_F (CheckerFlow, OnLinuxTheDownloadedCardsOkClosesItAndLeavesTheFileWhereItSaid)
{
    if (opensInstallers (kPlatformKey))
        GTEST_SKIP() << "this build opens installers";

    const auto folder = makeDownloadFolder ("TidewendPello");
    ASSERT_TRUE (folder.isDirectory());
    const auto file = folder.getChildFile ("TidewendPello-1.2.0-linux-x64.tar.gz");
    ASSERT_TRUE (file.replaceWithText ("the release"));
    // installerFile is set before driveTo so that the card's message names this path.
    installerFile = file;

    driveTo ("readyToInstall");
    auto& c = card();
    EXPECT_TRUE (c.getMessage().getText().contains (file.getFullPathName()));
    EXPECT_FALSE (c.getSecondary().isVisible());
    c.getPrimary().triggerClick();
    // Pumping lets the click's queued handling run before the state is read.
    twv::test::pumpMessages (20);

    EXPECT_EQ (checker().getState(), State::idle);
    EXPECT_FALSE (cardShows());
    EXPECT_TRUE (log->opens.empty());
    EXPECT_EQ (log->stops, 0);
    EXPECT_EQ (file.loadFileAsString(), "the release");
    folder.deleteRecursively (false);
}

// Cancel on a downloading card stops the job exactly once. The later downloadProgress call stands
// in for a report that arrives after the stop, and the idle checker must ignore it.
TEST_F (CheckerFlow, ClosingABusyCardStopsTheJobAndALateReportDoesNotReopenIt)
{
    driveTo ("downloading");
    card().getSecondary().triggerClick();
    twv::test::pumpMessages (20);

    EXPECT_EQ (log->stops, 1);
    EXPECT_EQ (checker().getState(), State::idle);
    EXPECT_FALSE (cardShows());

    // A progress report the runner had already let through before the stop.
    checker().downloadProgress (20000000);
    EXPECT_EQ (checker().getState(), State::idle);
    EXPECT_FALSE (cardShows());
}

TEST_F (CheckerFlow, ClosingACardThatWaitsForTheUserStopsNothing)
{
    for (const auto* waiting : { "upToDate", "available", "readyToInstall", "installerOpened", "failed" })
    {
        SCOPED_TRACE (waiting);
        make ("1.0.1");
        driveTo (waiting);
        auto& c = card();
        (c.getSecondary().isVisible() ? c.getSecondary() : c.getPrimary()).triggerClick();
        twv::test::pumpMessages (20);
        if (juce::String (waiting) == "failed")
            continue; // its primary opens the page; see the page tests
        EXPECT_EQ (checker().getState(), State::idle);
        EXPECT_FALSE (cardShows());
        EXPECT_EQ (log->stops, 0);
    }
}

// A failed last check on a file inside a download folder deletes the whole folder, clears the kept
// file and fails with the verification title.
TEST_F (CheckerFlow, AFileThatFailsItsLastCheckLosesItsFolder)
{
    const auto folder = makeDownloadFolder ("TidewendPello");
    ASSERT_TRUE (folder.isDirectory());
    const auto file = folder.getChildFile ("TidewendPello-1.2.0-Setup.exe");
    ASSERT_TRUE (file.replaceWithText ("changed after the download"));

    driveTo ("readyToInstall");
    checker().openInstaller();
    checker().installerChecked (false, file);

    EXPECT_FALSE (folder.exists());
    EXPECT_EQ (checker().getDownloadedFile(), juce::File());
    EXPECT_EQ (checker().getState(), State::failed);
    EXPECT_EQ (card().getTitle().getText(), "The download could not be verified");
}

// The same failure on a file outside any download folder leaves the file where it is, though the
// state still turns to failed; the test removes its folder itself.
TEST_F (CheckerFlow, OnlyADownloadFolderIsEverDeleted)
{
    const juce::TemporaryFile elsewhere;
    const auto folder = elsewhere.getFile().getParentDirectory().getChildFile ("not-a-download-folder");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto file = folder.getChildFile ("installer.exe");
    ASSERT_TRUE (file.replaceWithText ("x"));

    driveTo ("verifying");
    checker().installerChecked (false, file);
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (checker().getState(), State::failed);
    folder.deleteRecursively();
}

// Resizing the host gives the card the host's full bounds, but moving the host does not touch
// bounds set by hand, so (0, 0, 10, 10) stays.
TEST_F (CheckerFlow, TheCardFollowsTheEditorsSizeButNotItsMoves)
{
    driveTo ("available");
    host->setSize (800, 770);
    EXPECT_EQ (card().getBounds(), juce::Rectangle<int> (0, 0, 800, 770));

    card().setBounds (0, 0, 10, 10);
    host->setTopLeftPosition (host->getX() + 40, host->getY() + 30);
    EXPECT_EQ (card().getBounds(), juce::Rectangle<int> (0, 0, 10, 10));
}

// Built with nullptr for its look, the card takes the editor's look and feel.
TEST_F (CheckerFlow, TheCheckerStopsItsJobAndTakesItsCardAlong)
{
    // A checker without a card look, on an editor of its own.
    juce::Component editor;
    editor.setSize (1000, 962);
    const auto jobLog = std::make_shared<JobLog>();
    {
        UpdateChecker lone ("Tidewend", "1.0.1", editor, nullptr, harness::sampleSettings(), std::make_unique<RecordingJobs> (jobLog));
        lone.checkNow();
        EXPECT_EQ (editor.getNumChildComponents(), 1);
        EXPECT_EQ (&lone.getCard()->getLookAndFeel(), &editor.getLookAndFeel());
    }
    EXPECT_EQ (jobLog->stops, 1);
    EXPECT_EQ (editor.getNumChildComponents(), 0);
}
} // namespace
