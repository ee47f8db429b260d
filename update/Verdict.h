#pragma once

#include "update/Manifest.h"

#include <optional>

namespace ostrel::update
{
// What an accepted update list means for this build on this computer.
struct Verdict
{
    enum class Kind : juce::int32
    {
        upToDate = 0,
        available = 1,
        notListed = 2,
        noInstaller = 3,
        needsNewerOs = 4
    };

    Kind kind = Kind::notListed;
    Version current;
    Release release;
    Installer installer;
};

Verdict evaluate (const Manifest& manifest,
                  const juce::String& productKey,
                  const Version& current,
                  const juce::String& platformKey,
                  const std::optional<Version>& thisOs);

// This computer's operating-system version, read from the system's name.
std::optional<Version> thisOsVersion();

// The version in a system name: the last blank-separated piece that begins with a digit.
std::optional<Version> osVersionFromName (const juce::String& systemName);
} // namespace ostrel::update
