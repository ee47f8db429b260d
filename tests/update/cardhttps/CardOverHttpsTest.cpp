// The card driven as a user drives it, over the local HTTPS server of ctest-wrapper.sh: check,
// download and find the saved file; cancel during a download; close the editor during a stalled
// one; close the card or the editor while the update host's name goes unanswered. Run alone, the
// tests skip.

#include "tests/update/card/CardFixture.h"
#include "update/DownloadFiles.h"
#include "update/JobReaper.h"
#include "update/Platform.h"

#include "update/ReportRecorder.h"
#include "update/SignedLists.h"

#include <iostream>

using namespace ostrel::update;
using namespace ostrel::update::test;
using State = UpdateChecker::State;

namespace
{
const juce::String kServer = "https://updates.test";
const juce::String kProduct = "TidewendPello";
constexpr juce::int64 kInstallerSize = 300000;
constexpr juce::int64 kStallBodySize = 200000; // as test_server.py sends it
constexpr int kReplyMs = 10000;
// Closing the card or the editor during a stalled transfer returns well inside this.
constexpr juce::uint32 kPromptStopMs = 2000;
// A stopped job ends in the background within one wait for the network, plus a margin.
constexpr int kReapedMs = 5000;

juce::File serverRoot()
{
    return juce::File (juce::SystemStats::getEnvironmentVariable ("TWV_TEST_SERVER_ROOT", {}));
}

class CardOverHttps : public twv::test::JuceTest
{
protected:
    CardOverHttps() { harness::actAsStandaloneApplication(); }

    void SetUp() override
    {
        if (serverRoot() == juce::File())
            GTEST_SKIP() << "needs the test server of ctest-wrapper.sh";
        juce::Random random (1);
        installer.setSize (static_cast<size_t> (kInstallerSize));
        random.fillBitsRandomly (installer.getData(), installer.getSize());
        ASSERT_TRUE (serverRoot().getChildFile ("files").createDirectory().wasOk());
        ASSERT_TRUE (serverRoot().getChildFile ("files/installer.bin").replaceWithData (installer.getData(), installer.getSize()));
        updatesFolder().deleteRecursively (false);
    }

    void TearDown() override { host.reset(); }

    // Publishes a signed list whose release is this platform's installer at the path.
    void publish (const juce::String& path, juce::int64 size)
    {
        const auto platforms = "{\"" + juce::String (kPlatformKey) + "\":" + installerJson (kServer + path, size, digestOf (installer)) + "}";
        const auto list = signedList (key, payloadJson ("updates.test", kProduct, "1.0.2", platforms));
        const auto file = serverRoot().getChildFile ("updates/manifest.json");
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (file.replaceWithText (list));
        openEditor (kServer + "/updates/manifest.json");
    }

    // The stand-in editor on screen, its checker fetching the list from the address.
    void openEditor (const juce::String& listAddress)
    {
        UpdateSettings settings { listAddress, key.publicKey, "https://updates.test/" };
        host = std::make_unique<harness::HarnessHost> ("1.0.1", settings);
        host->addToDesktop (0);
        host->setVisible (true);
    }

    static bool reaped() { return pumpUntil ([] { return JobReaper::waitingCount() == 0; }, kReapedMs); }

    UpdateChecker& checker() { return host->checker; }
    UpdateChecker::Overlay& card() { return *checker().getCard(); }

    bool waitFor (State state) { return pumpUntil ([this, state] { return checker().getState() == state; }, kReplyMs); }

    juce::Array<juce::File> downloads() const
    {
        return updatesFolder().findChildFiles (juce::File::findDirectories, false, kProduct + "-*");
    }

    // Checks, takes the offer and waits until the download has begun.
    void startDownload()
    {
        checker().checkNow();
        ASSERT_TRUE (waitFor (State::available));
        card().getPrimary().triggerClick();
        ASSERT_TRUE (pumpUntil ([this] { return checker().getReceived() > 0; }, kReplyMs));
        ASSERT_EQ (checker().getState(), State::downloading);
    }

    juce::MemoryBlock installer;
    SigningKey key;
    std::unique_ptr<harness::HarnessHost> host;
};

TEST_F (CardOverHttps, CheckAndDownloadEndWithTheCardSayingWhereLinuxSavedTheFile)
{
    publish ("/files/installer.bin", kInstallerSize);

    checker().checkNow();
    EXPECT_EQ (card().getTitle().getText(), "Checking for updates" + juce::String::charToString (static_cast<juce::juce_wchar> (0x2026)));
    ASSERT_TRUE (waitFor (State::available));
    EXPECT_EQ (card().getTitle().getText(), "Version 1.0.2 is available");
    EXPECT_TRUE (card().getNotes().isVisible());
    EXPECT_EQ (card().getNotes().getText(), "Fixes.");

    card().getPrimary().triggerClick();
    ASSERT_TRUE (waitFor (State::readyToInstall));
    EXPECT_EQ (checker().getReceived(), kInstallerSize);
    EXPECT_EQ (checker().getProgress(), 1.0);
    const auto saved = checker().getDownloadedFile();
    EXPECT_TRUE (saved.existsAsFile());
    // The name the address ends with, in a download folder of ours.
    EXPECT_EQ (saved.getFileName(), "installer.bin");
    EXPECT_EQ (saved.getParentDirectory().getParentDirectory(), updatesFolder());
    EXPECT_TRUE (card().getMessage().getText().startsWith ("It is saved at " + saved.getFullPathName() + " -- "));
    EXPECT_EQ (card().getPrimary().getButtonText(), "OK");
    EXPECT_FALSE (card().getSecondary().isVisible());

    card().getPrimary().triggerClick();
    ASSERT_TRUE (waitFor (State::idle));
    EXPECT_FALSE (card().isVisible());
    EXPECT_TRUE (saved.existsAsFile());
}

TEST_F (CardOverHttps, CancellingADownloadLeavesNothingAndNothingReopensTheCard)
{
    publish ("/stall-body", kStallBodySize);
    startDownload();

    const auto started = juce::Time::getMillisecondCounter();
    card().getSecondary().triggerClick();
    ASSERT_TRUE (pumpUntil ([this] { return checker().getState() == State::idle; }, kReplyMs));
    EXPECT_LT (juce::Time::getMillisecondCounter() - started, kPromptStopMs);
    EXPECT_FALSE (card().isVisible());
    EXPECT_TRUE (reaped());
    EXPECT_TRUE (downloads().isEmpty());

    twv::test::pumpMessages (500);
    EXPECT_EQ (checker().getState(), State::idle);
    EXPECT_FALSE (card().isVisible());
}

TEST_F (CardOverHttps, ClosingTheEditorDuringAStalledDownloadEndsItAtOnce)
{
    publish ("/stall-body", kStallBodySize);
    startDownload();

    const auto started = juce::Time::getMillisecondCounter();
    host.reset();
    EXPECT_LT (juce::Time::getMillisecondCounter() - started, kPromptStopMs);
    EXPECT_TRUE (reaped());

    // Whatever the job had queued finds no checker.
    twv::test::pumpMessages (500);
    EXPECT_TRUE (downloads().isEmpty());
}

TEST_F (CardOverHttps, ClosingTheCardOrTheEditorWhileTheHostNameGoesUnansweredReturnsAtOnce)
{
    // The name server of ctest-wrapper.sh never answers for this host.
    const juce::String unanswered = "https://unanswered.test/updates/manifest.json";
    constexpr int kIntoTheLookupMs = 700;

    for (const bool closeEditor : { false, true })
    {
        const char* label = closeEditor ? "closing the editor" : "closing the card";
        openEditor (unanswered);
        checker().checkNow();
        twv::test::pumpMessages (kIntoTheLookupMs);
        ASSERT_EQ (checker().getState(), State::checking) << label;

        const auto started = juce::Time::getMillisecondCounterHiRes();
        if (closeEditor)
            host.reset();
        else
            checker().closeCard();
        const auto blockedMs = juce::Time::getMillisecondCounterHiRes() - started;
        std::cout << label << " during the lookup held the message thread for " << blockedMs << " ms" << std::endl;
        EXPECT_LT (blockedMs, static_cast<double> (kPromptStopMs)) << label;

        // The stopped check ends in the background and reports nothing.
        EXPECT_TRUE (reaped()) << label;
        twv::test::pumpMessages (100);
        if (host != nullptr)
        {
            EXPECT_EQ (checker().getState(), State::idle) << label;
            EXPECT_FALSE (card().isVisible()) << label;
        }
    }
}
} // namespace
