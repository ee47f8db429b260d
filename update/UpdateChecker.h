#pragma once

#include "update/CheckerJobs.h"
#include "update/InstallerLaunch.h"
#include "update/PageLaunch.h"
#include "update/UpdateReports.h"
#include "update/UpdateSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ostrel::update
{
// The message-thread side of the update checker: the state the update card shows, one worker job
// at a time for the slow steps, the jobs' reports, and what the user picks on the card. It checks
// only when asked; nothing runs by itself and nothing is stored.
class UpdateChecker : public UpdateReports,
                      private juce::ComponentListener
{
public:
    // The three busy states are those in which a job does the work.
    enum class State : juce::int32
    {
        idle = 0,
        checking = 1,
        upToDate = 2,
        available = 3,
        downloading = 4,
        verifying = 5,
        readyToInstall = 6,
        installerOpened = 7,
        failed = 8
    };

    class Overlay;

    // The product id gets the edition word appended to become the key the update list names it
    // by. The card covers host and follows its resizes; look (may be null) is set on the card.
    // Without jobs the checker runs its own on the job runner.
    UpdateChecker (juce::String productId,
                   juce::String version,
                   juce::Component& host,
                   juce::LookAndFeel* look,
                   UpdateSettings settings = UpdateSettings::fromBuild(),
                   std::unique_ptr<CheckerJobs> jobs = {});
    ~UpdateChecker() override;

    static bool isBusy (State state);

    void checkNow();
    void showCard();
    // The card's primary button, whose action depends on the state (and, once the download is
    // ready, on whether this platform opens installers).
    void primaryClicked();
    void startDownload();
    void openInstaller();
    // The release's page, else the maker's home page; false when neither was handed to the system.
    bool openDownloadPage();

    // Closing the card, by its secondary button, by Escape or after the primary action of some
    // states: a busy job is stopped, the checker goes idle and the card hides.
    void closeCard();

    void checked (const Verdict& verdict, const juce::String& platformKey, const std::optional<Version>& thisOs);

    // The reports of the worker jobs.
    void fetchFailed (const juce::String& error) override;
    void listRefused (const juce::String& refusalMessage) override;
    void listChecked (const Verdict& verdict,
                      const juce::StringArray& allowedHosts,
                      const juce::String& platformKey,
                      const std::optional<Version>& thisOs) override;
    void downloadRefused() override;
    void downloadProgress (juce::int64 bytesReceived) override;
    void downloadFailed (const juce::String& error) override;
    void downloadVerifying() override;
    void downloadReady (const juce::String& installerPath) override;
    void hashRefused() override;
    void installerChecked (bool passed, const juce::File& installer) override;

    // Hands a verified installer to the system: empty on success, else the reason.
    using InstallerLauncher = std::function<juce::String (const juce::File& installer)>;

    // Replace how the download page is started and how the installer is handed over; the tests
    // record the argument vector and stand in for the system.
    void setProcessStarter (ProcessStarter starter) { startProcess = std::move (starter); }
    void setInstallerLauncher (InstallerLauncher launcher) { launchInstallerFile = std::move (launcher); }

    State getState() const { return state; }
    const juce::String& getProductKey() const { return productKey; }
    const juce::String& getVersion() const { return version; }
    const Release& getRelease() const { return release; }
    const Installer& getInstaller() const { return installer; }
    const juce::StringArray& getAllowedHosts() const { return allowedHosts; }
    const juce::File& getDownloadedFile() const { return downloadedFile; }
    double getProgress() const { return progress; }
    juce::int64 getReceived() const { return received; }
    const juce::String& getTitle() const { return title; }
    const juce::String& getMessage() const { return message; }
    Overlay* getCard() const { return card.get(); }

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void fail (const juce::String& failedTitle, const juce::String& failedMessage);

    const juce::String productKey;
    const juce::String version;
    juce::Component& host;
    juce::LookAndFeel* const look;
    const UpdateSettings settings;
    State state = State::idle;
    Release release;
    Installer installer;
    juce::StringArray allowedHosts;
    juce::File downloadedFile;
    double progress = 0.0;
    juce::int64 received = 0;
    juce::String title;
    juce::String message;
    ProcessStarter startProcess { &startDetachedProcess };
    InstallerLauncher launchInstallerFile { &launchInstaller };
    std::unique_ptr<Overlay> card;
    // Declared after the card so that the job is stopped, and its reports dropped, before the
    // card is destroyed; a job still ending in the background never reaches the checker.
    std::unique_ptr<CheckerJobs> jobs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateChecker)
};
} // namespace ostrel::update
