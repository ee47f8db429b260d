#pragma once

#include <juce_core/juce_core.h>

namespace ostrel::update
{
// The key that picks this build's installer from the update list.
#if defined(__APPLE__)
inline constexpr const char* kPlatformKey = "mac-universal";
#elif defined(_WIN32)
inline constexpr const char* kPlatformKey = "win-x64";
#else
inline constexpr const char* kPlatformKey = "linux-x64";
#endif

// Whether builds for the platform hand a verified download to the system's installer. Linux has
// no installer to hand it to: its builds save the download and tell the user where it is.
inline bool opensInstallers (const juce::String& platformKey)
{
    return ! platformKey.startsWith ("linux");
}
} // namespace ostrel::update
