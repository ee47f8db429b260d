/*
 * Builds the update card's user-facing failure and availability texts by pasting the given
 * phrases, versions and paths into fixed English sentences.
 */
#include "update/CheckerTexts.h"

#include "update/Version.h"

namespace ostrel::update::CheckerTexts
{
juce::String badBuildVersion (const juce::String& version)
{
    return "This build's version (" + version + ") is not a version number.";
}

juce::String noAnswer (const juce::String& error)
{
    return "No answer from the update server (" + error
         + "). Check your internet connection and try again, or get the latest version from the download page.";
}

juce::String listNotVerified (const juce::String& refusalMessage)
{
    return "The update information could not be verified (" + refusalMessage
         + "), so nothing was downloaded. Please get the latest version from the download page.";
}

juce::String downloadFailed (const juce::String& error)
{
    return "The update could not be downloaded (" + error
         + "). Nothing was installed. Try again, or get the installer from the download page.";
}

juce::String installerDidNotOpen (const juce::String& error, const juce::File& installer)
{
    // The error starts the sentence exactly as given, so it reads as the first clause. The
    // installer's full path follows, so the user can find the saved file.
    return error + ". It is saved at " + installer.getFullPathName()
         + " -- you can open it from there, or get it from the download page.";
}

juce::String systemWord (const juce::String& platformKey)
{
    // Any key that starts with neither "mac" nor "linux" is named Windows, including empty or
    // unknown keys. For example, "linux-x64" gives "Linux".
    if (platformKey.startsWith ("mac"))
        return "macOS";
    if (platformKey.startsWith ("linux"))
        return "Linux";
    return "Windows";
}

juce::String versionAvailable (const juce::String& version)
{
    return "Version " + version + " is available";
}

juce::String noInstaller (const juce::String& system)
{
    return "There is no installer for " + system + " in this update yet. Please get it from the download page.";
}

juce::String needsNewerOsTitle (const juce::String& version, const juce::String& system)
{
    return "Version " + version + " needs a newer " + system;
}

juce::String needsNewerOs (const juce::String& system, const juce::String& minOs, const std::optional<Version>& thisOs)
{
    // The computer's own version is added only when it is known. For example, system "macOS",
    // minOs "12" and no thisOs give "It needs macOS 12 or later. The version you have keeps
    // working."
    auto text = "It needs " + system + " " + minOs + " or later";
    if (thisOs.has_value())
        text << ", and this computer has " << thisOs->toString();
    return text + ". The version you have keeps working.";
}
} // namespace ostrel::update::CheckerTexts
