/*
 * Hands the installer to the system in a way that depends on the platform: macOS runs open -b with
 * the system installer's bundle identifier, Windows starts the file as a process, and other builds
 * only return a reason.
 */
#include "update/InstallerLaunch.h"

namespace ostrel::update
{
juce::String launchInstaller (const juce::File& installer)
{
#if JUCE_MAC
    juce::ChildProcess open;
    const juce::StringArray arguments { "/usr/bin/open", "-b", "com.apple.installer", installer.getFullPathName() };
    if (! open.start (arguments, 0))
        return "macOS would not open the installer";
    return {};
#elif JUCE_WINDOWS
    if (! installer.startAsProcess())
        return "Windows would not start the installer";
    return {};
#else
    juce::ignoreUnused (installer);
    return "Linux builds do not open installers";
#endif
}
} // namespace ostrel::update
