#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace ostrel::update
{
class Version;

// The titles and messages of the update card's failures, written once. The lower-case phrases
// of the connection, the list check and the installer hand-off are put into them unchanged.
namespace CheckerTexts
{
    inline constexpr const char* couldNotCheck = "Couldn't check for updates";
    inline constexpr const char* downloadRefusedTitle = "Download refused";
    inline constexpr const char* downloadRefusedMessage = "The installer's address is not one we trust.";
    inline constexpr const char* downloadFailedTitle = "The download didn't finish";
    inline constexpr const char* notVerifiedTitle = "The download could not be verified";
    inline constexpr const char* notVerifiedMessage = "It did not match the signed update information, so it was deleted and not opened. "
                                                      "Try again, or get the installer from the download page.";
    inline constexpr const char* installerDidNotOpenTitle = "The installer didn't open";
    inline constexpr const char* pageDidNotOpenTitle = "The download page didn't open";
    inline constexpr const char* pageDidNotOpenMessage = "Its address could not be handed to your web browser. "
                                                         "Please look for the latest version on our website.";

    juce::String badBuildVersion (const juce::String& version);
    juce::String noAnswer (const juce::String& error);
    juce::String listNotVerified (const juce::String& refusalMessage);
    juce::String downloadFailed (const juce::String& error);
    juce::String installerDidNotOpen (const juce::String& error, const juce::File& installer);

    // The name of the system a platform key stands for: "macOS", "Linux" or "Windows".
    juce::String systemWord (const juce::String& platformKey);

    juce::String versionAvailable (const juce::String& version);
    juce::String noInstaller (const juce::String& system);
    juce::String needsNewerOsTitle (const juce::String& version, const juce::String& system);
    juce::String needsNewerOs (const juce::String& system, const juce::String& minOs, const std::optional<Version>& thisOs);
} // namespace CheckerTexts
} // namespace ostrel::update
