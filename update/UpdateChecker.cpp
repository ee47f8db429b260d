/*
 * Runs the update card's state machine on the message thread. checkNow starts a check job; the job
 * reports (listChecked, downloadReady, installerChecked and the failure reports) change the state
 * and call showCard, and primaryClicked turns the card's button into the next step for the current
 * state. The release, installer and allowed hosts of the last accepted list are kept for the
 * download and open steps that follow, and checkNow clears them before each check. Every failure
 * goes through fail, which sets the card's title, message and the failed state.
 */
#include "update/UpdateChecker.h"

#include "update/AddressRules.h"
#include "update/CheckerTexts.h"
#include "update/DownloadFiles.h"
#include "update/PageAddress.h"
#include "update/Platform.h"
#include "update/card/UpdateCard.h"

namespace ostrel::update
{
namespace
{
    // The edition word the update list appends to the product id.
    constexpr const char* kEditionWord = "Pello";
} // namespace

// The product key is productId with the edition word appended, e.g. "Tidewend" becomes
// "TidewendPello". Without supplied jobs, RunnerJobs is built reporting to this checker.
UpdateChecker::UpdateChecker (juce::String productId,
                              juce::String versionText,
                              juce::Component& hostComponent,
                              juce::LookAndFeel* cardLook,
                              UpdateSettings updateSettings,
                              std::unique_ptr<CheckerJobs> checkerJobs)
    : productKey (productId + kEditionWord),
      version (std::move (versionText)),
      host (hostComponent),
      look (cardLook),
      settings (std::move (updateSettings)),
      jobs (checkerJobs != nullptr ? std::move (checkerJobs) : std::make_unique<RunnerJobs> (*this))
{
    // Listening to host lets the card follow its resizes.
    host.addComponentListener (this);
}

UpdateChecker::~UpdateChecker()
{
    // The jobs are stopped first, so no report arrives while the listener and card are being
    // detached.
    jobs->stop();
    host.removeComponentListener (this);
    if (card != nullptr)
        host.removeChildComponent (card.get());
}

bool UpdateChecker::isBusy (State s)
{
    return s == State::checking || s == State::downloading || s == State::verifying;
}

void UpdateChecker::checkNow()
{
    // A check requested while a job is running only brings the card back; the running job is left
    // alone.
    if (isBusy (state))
    {
        showCard();
        return;
    }

    // The build's own version must parse to be compared with the list, otherwise the card fails
    // without fetching.
    const auto current = Version::parse (version);
    if (! current.has_value())
    {
        fail (CheckerTexts::couldNotCheck, CheckerTexts::badBuildVersion (version));
        return;
    }

    // Results of an earlier check are cleared, so a later step cannot use a release or host list
    // from a previous list.
    release = {};
    allowedHosts.clear();
    downloadedFile = juce::File();

    state = State::checking;
    showCard();
    // The verdict comes back through listChecked, or through fetchFailed or listRefused.
    jobs->startCheck ({ settings.listAddress, settings.publicKey, kPlatformKey, thisOsVersion(), productKey, *current });
}

void UpdateChecker::showCard()
{
    // The card is created on first use and kept; the look is set only at creation.
    if (card == nullptr)
    {
        card = std::make_unique<Overlay> (*this);
        if (look != nullptr)
            card->setLookAndFeel (look);
    }

    // When idle, the card is hidden but stays a child of host.
    if (state == State::idle)
    {
        card->setVisible (false);
        return;
    }

    // The card is added to host once; later calls only set its bounds, raise it and reconfigure
    // it.
    if (card->getParentComponent() != &host)
        host.addChildComponent (card.get());

    card->setBounds (host.getLocalBounds());
    card->setVisible (true);
    // Raises the card without taking keyboard focus.
    card->toFront (false);
    card->configure();
}

void UpdateChecker::primaryClicked()
{
    switch (state)
    {
        case State::available:
            startDownload();
            break;
        case State::readyToInstall:
            // Where no installer can be opened the card has said where the file is: OK closes it.
            if (opensInstallers (kPlatformKey))
                openInstaller();
            else
                closeCard();
            break;
        case State::failed:
            // A page the system would not take leaves the card up, saying so, with its buttons.
            if (openDownloadPage())
                closeCard();
            else
                fail (CheckerTexts::pageDidNotOpenTitle, CheckerTexts::pageDidNotOpenMessage);
            break;
        // In every other state the primary button closes the card, which stops a busy job.
        case State::idle:
        case State::checking:
        case State::upToDate:
        case State::downloading:
        case State::verifying:
        case State::installerOpened:
            closeCard();
            break;
    }
}

void UpdateChecker::startDownload()
{
    DownloadRequest request { installer, productKey, release.version, kPlatformKey, false };
    // The address is judged now, against the hosts of the list that offered it.
    request.addressAllowed = urlAllowed (installer.url, allowedHosts);

    // Reset so the card does not show the previous download's figures.
    progress = 0.0;
    received = 0;
    state = State::downloading;
    showCard();
    jobs->startDownload (std::move (request));
}

void UpdateChecker::openInstaller()
{
    const auto file = downloadedFile;
    const auto chosen = installer;

    state = State::verifying;
    showCard();
    // The job checks the download again and answers through installerChecked.
    jobs->startOpen (file, chosen);
}

bool UpdateChecker::openDownloadPage()
{
    // When the release's own page cannot be handed over, the home page still leads to the release.
    if (pageAddressSafe (release.page) && openPage (release.page, startProcess))
        return true;
    // The home page is tried only when it differs from the release page, so a page that just
    // failed is not tried twice.
    return settings.homePage != release.page && pageAddressSafe (settings.homePage) && openPage (settings.homePage, startProcess);
}

void UpdateChecker::closeCard()
{
    // A job is stopped only in a busy state.
    if (isBusy (state))
        jobs->stop();
    state = State::idle;
    if (card != nullptr)
        card->setVisible (false);
}

void UpdateChecker::checked (const Verdict& verdict, const juce::String& platformKey, const std::optional<Version>& thisOs)
{
    // Stored for every verdict kind, so the failed cases can still open the release's page.
    release = verdict.release;
    installer = verdict.installer;

    const auto newVersion = release.version.toString();
    const auto system = CheckerTexts::systemWord (platformKey);

    switch (verdict.kind)
    {
        // A product missing from the list is shown as up to date.
        case Verdict::Kind::upToDate:
        case Verdict::Kind::notListed:
            state = State::upToDate;
            break;
        case Verdict::Kind::available:
            state = State::available;
            break;
        case Verdict::Kind::noInstaller:
            title = CheckerTexts::versionAvailable (newVersion);
            message = CheckerTexts::noInstaller (system);
            state = State::failed;
            break;
        case Verdict::Kind::needsNewerOs:
            title = CheckerTexts::needsNewerOsTitle (newVersion, system);
            message = CheckerTexts::needsNewerOs (system, installer.minOs, thisOs);
            state = State::failed;
            break;
    }
    showCard();
}

void UpdateChecker::fetchFailed (const juce::String& error)
{
    fail (CheckerTexts::couldNotCheck, CheckerTexts::noAnswer (error));
}

void UpdateChecker::listRefused (const juce::String& refusalMessage)
{
    fail (CheckerTexts::couldNotCheck, CheckerTexts::listNotVerified (refusalMessage));
}

void UpdateChecker::listChecked (const Verdict& verdict,
                                 const juce::StringArray& hosts,
                                 const juce::String& platformKey,
                                 const std::optional<Version>& thisOs)
{
    // Kept so startDownload judges the installer's address against the hosts of the same list.
    allowedHosts = hosts;
    checked (verdict, platformKey, thisOs);
}

void UpdateChecker::downloadRefused()
{
    fail (CheckerTexts::downloadRefusedTitle, CheckerTexts::downloadRefusedMessage);
}

void UpdateChecker::downloadProgress (juce::int64 bytesReceived)
{
    received = bytesReceived;
    // E.g. 5,000,000 of 20,000,000 bytes gives 0.25; a size of 0 gives 0 rather than dividing by
    // zero.
    progress = installer.size > 0 ? static_cast<double> (bytesReceived) / static_cast<double> (installer.size) : 0.0;
    // Only the progress is refreshed here; the card is not reconfigured for each report.
    if (card != nullptr)
        card->refreshProgress();
}

void UpdateChecker::downloadFailed (const juce::String& error)
{
    fail (CheckerTexts::downloadFailedTitle, CheckerTexts::downloadFailed (error));
}

void UpdateChecker::downloadVerifying()
{
    state = State::verifying;
    showCard();
}

void UpdateChecker::downloadReady (const juce::String& installerPath)
{
    downloadedFile = juce::File (installerPath);
    state = State::readyToInstall;
    showCard();
}

void UpdateChecker::hashRefused()
{
    fail (CheckerTexts::notVerifiedTitle, CheckerTexts::notVerifiedMessage);
}

void UpdateChecker::installerChecked (bool passed, const juce::File& installerFile)
{
    if (passed)
    {
        // An empty answer means the system took the installer.
        const auto error = launchInstallerFile (installerFile);
        if (error.isEmpty())
        {
            state = State::installerOpened;
            showCard();
        }
        else
        {
            fail (CheckerTexts::installerDidNotOpenTitle, CheckerTexts::installerDidNotOpen (error, installerFile));
        }
        return;
    }

    // Only a download folder of ours is ever deleted, whatever path the report carries.
    const auto folder = installerFile.getParentDirectory();
    // deleteRecursively(false) does not follow symbolic links.
    if (folder.isAChildOf (updatesFolder()))
        folder.deleteRecursively (false);
    // Forgotten, so a later open cannot hand over the refused file.
    downloadedFile = juce::File();
    hashRefused();
}

void UpdateChecker::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    // Only resizes matter, since the card fills host's local bounds and a move does not change
    // them.
    if (wasResized && card != nullptr)
        card->setBounds (host.getLocalBounds());
}

void UpdateChecker::fail (const juce::String& failedTitle, const juce::String& failedMessage)
{
    title = failedTitle;
    message = failedMessage;
    state = State::failed;
    showCard();
}
} // namespace ostrel::update
