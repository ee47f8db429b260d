#pragma once

#include "update/DownloadFiles.h"
#include "update/UpdateChecker.h"

// A made-up release and the report sequences that bring a checker into each of its states, so
// the card can be looked at, and tested, without a network. Reports are played to the checker
// directly, as the job runner would deliver them on the message thread.
namespace ostrel::update::harness
{
// Jobs that run nothing: a checker driven by played-back reports must not also start real ones.
struct IdleJobs : CheckerJobs
{
    void startCheck (CheckRequest) override {}
    void startDownload (DownloadRequest) override {}
    void startOpen (const juce::File&, const Installer&) override {}
    void stop() override {}
};

inline constexpr const char* kDownloadHost = "downloads.example.com";
inline constexpr juce::int64 kSampleInstallerSize = 45600000;
inline constexpr juce::int64 kSampleBytesReceived = 12345678;

inline Release sampleRelease()
{
    Release release;
    release.product = "TidewendPello";
    release.name = "Tidewend Vantel";
    release.notes = "- The reverse reverb swells in more smoothly on short windows.\n"
                    "- MIDI-triggered windows follow the note's start to the sample.\n"
                    "- The rack view's lights no longer flicker on inactive modules.\n"
                    "- Preset names keep their capitals in the menu.";
    release.page = "https://ostrel.example/tidewend";
    release.version = *Version::parse ("1.2.0");
    Installer installer;
    installer.url = juce::String ("https://") + kDownloadHost + "/TidewendPello-1.2.0-linux-x64.tar.gz";
    installer.size = kSampleInstallerSize;
    installer.sha256 = juce::String::repeatedString ("a", 64);
    release.installers["linux-x64"] = installer;
    return release;
}

// Settings under which the checker starts a check (a test host's address, a key of the right
// size), for a checker whose jobs never reach a network and whose reports are played back.
inline UpdateSettings sampleSettings()
{
    UpdateSettings settings;
    settings.listAddress = "https://updates.test/updates/manifest.json";
    settings.publicKey = juce::MemoryBlock (32, true);
    settings.homePage = "https://ostrel.example/";
    return settings;
}

// Where a download of the sample release is saved, in a download folder as the download job names
// one; nothing is written there.
inline juce::File sampleDownloadedFile()
{
    return updatesFolder().getChildFile ("TidewendPello-3f9c2a7d51e08b64").getChildFile ("TidewendPello-1.2.0-linux-x64.tar.gz");
}

inline Verdict sampleVerdict (Verdict::Kind kind)
{
    Verdict verdict;
    verdict.kind = kind;
    verdict.current = *Version::parse ("1.0.1");
    verdict.release = sampleRelease();
    if (kind == Verdict::Kind::available || kind == Verdict::Kind::needsNewerOs)
        verdict.installer = verdict.release.installers.begin()->second;
    return verdict;
}

inline const juce::StringArray& stateNames()
{
    static const juce::StringArray names { "idle", "checking", "upToDate", "available", "downloading",
                                           "verifying", "readyToInstall", "installerOpened", "failed" };
    return names;
}

// Plays the reports that lead from idle to the named state; false for a name that is no state.
// The installer file only travels in the reports; nothing is written.
inline bool driveToState (UpdateChecker& checker, const juce::String& name, const juce::File& installerFile)
{
    const auto index = stateNames().indexOf (name);
    if (index < 0)
        return false;
    const auto target = static_cast<UpdateChecker::State> (index);
    using State = UpdateChecker::State;
    if (target == State::idle)
        return true;

    checker.checkNow();
    if (target == State::checking)
        return true;
    if (target == State::failed)
    {
        checker.fetchFailed ("no answer from the update server (are you online?)");
        return true;
    }
    if (target == State::upToDate)
    {
        checker.listChecked (sampleVerdict (Verdict::Kind::upToDate), { kDownloadHost }, "linux-x64", {});
        return true;
    }

    checker.listChecked (sampleVerdict (Verdict::Kind::available), { kDownloadHost }, "linux-x64", {});
    if (target == State::available)
        return true;

    checker.primaryClicked();
    checker.downloadProgress (kSampleBytesReceived);
    if (target == State::downloading)
        return true;

    checker.downloadVerifying();
    if (target == State::verifying)
        return true;

    checker.downloadReady (installerFile.getFullPathName());
    if (target == State::readyToInstall)
        return true;

    // Only macOS and Windows builds get this far; the hand-off is played as theirs goes.
    checker.setInstallerLauncher ([] (const juce::File&) { return juce::String(); });
    checker.openInstaller();
    checker.installerChecked (true, installerFile);
    return true;
}
} // namespace ostrel::update::harness
