/*
 * Decides what an accepted update list means for this build, and reads the OS version from the
 * system's name. evaluate fills the verdict step by step and returns as soon as the case is known.
 * So a notListed verdict carries only `current`; upToDate and noInstaller also carry the release;
 * only available and needsNewerOs carry the installer.
 */
#include "update/Verdict.h"

namespace ostrel::update
{
Verdict evaluate (const Manifest& manifest,
                  const juce::String& productKey,
                  const Version& current,
                  const juce::String& platformKey,
                  const std::optional<Version>& thisOs)
{
    Verdict verdict;
    verdict.current = current;

    const auto listed = manifest.products.find (productKey);
    if (listed == manifest.products.end())
        return verdict;

    verdict.release = listed->second;
    // A listed version equal to or below ours counts as upToDate, so a lower listed version never
    // offers a downgrade.
    if (verdict.release.version.compare (current) <= 0)
    {
        verdict.kind = Verdict::Kind::upToDate;
        return verdict;
    }

    const auto installer = verdict.release.installers.find (platformKey);
    if (installer == verdict.release.installers.end())
    {
        verdict.kind = Verdict::Kind::noInstaller;
        return verdict;
    }

    verdict.installer = installer->second;
    const auto minOs = Version::parse (verdict.installer.minOs);
    // The OS counts as too old only when this OS version is known and the installer's minOs is
    // non-empty and parses. An unknown OS or an unusable minOs leaves the installer available.
    const bool osTooOld = thisOs.has_value() && verdict.installer.minOs.isNotEmpty() && minOs.has_value()
                          && thisOs->compare (*minOs) < 0;
    verdict.kind = osTooOld ? Verdict::Kind::needsNewerOs : Verdict::Kind::available;
    return verdict;
}

std::optional<Version> osVersionFromName (const juce::String& systemName)
{
    const auto pieces = juce::StringArray::fromTokens (systemName, " ", "");
    // The pieces are read from the end. For "Name 10 Build 22.1" this gives 22.1. A last digit-led
    // piece that fails to parse, such as "22b", gives nothing rather than falling back to an
    // earlier piece.
    for (int i = pieces.size(); --i >= 0;)
        if (juce::CharacterFunctions::isDigit (pieces[i][0]))
            return Version::parse (pieces[i]);
    return std::nullopt;
}

std::optional<Version> thisOsVersion()
{
    return osVersionFromName (juce::SystemStats::getOperatingSystemName());
}
} // namespace ostrel::update
