/*
 * Tests evaluate and osVersionFromName. evaluate turns a list, a product key, this build's
 * version, its platform key and an optional system version into a Verdict. osVersionFromName reads
 * a system version out of a system name. listWith builds a one-product list that each row varies
 * by listed version, installer platform and minimum system. Every row is judged for build 1.0.1 on
 * linux-x64, and the test also checks which of release and installer the verdict fills in.
 */
#include "update/Verdict.h"

#include <gtest/gtest.h>

using namespace ostrel::update;

namespace
{
// Dereferences the parse result unchecked, so only texts that Version::parse accepts may be
// passed.
Version version (const char* text)
{
    return *Version::parse (text);
}

Manifest listWith (const char* listedVersion, const char* platformKey, const char* minOs)
{
    Release release;
    release.product = "TidewendPello";
    release.name = "Tidewend Vantel";
    release.version = version (listedVersion);
    if (platformKey != nullptr)
        release.installers[platformKey] = Installer { "https://dl.test/x", 10, juce::String::repeatedString ("a", 64), minOs };

    Manifest manifest;
    manifest.allowedHosts.add ("dl.test");
    manifest.products["TidewendPello"] = release;
    return manifest;
}

struct EvaluateCase
{
    const char* label;
    const char* productKey;
    const char* listedVersion;
    const char* platformKey;
    const char* minOs;
    const char* thisOs; // nullptr: unknown
    Verdict::Kind expected;
};

const EvaluateCase evaluateCases[] = {
    { "newer with installer", "TidewendPello", "1.0.2", "linux-x64", "", "6.1", Verdict::Kind::available },
    { "key in other case", "tidewendpello", "1.0.2", "linux-x64", "", "6.1", Verdict::Kind::notListed },
    { "equal with a trailing zero", "TidewendPello", "1.0.1.0", "linux-x64", "", "6.1", Verdict::Kind::upToDate },
    { "older", "TidewendPello", "1.0.0", "linux-x64", "", "6.1", Verdict::Kind::upToDate },
    { "other platforms only", "TidewendPello", "1.0.2", "win-x64", "", "6.1", Verdict::Kind::noInstaller },
    { "system too old", "TidewendPello", "1.0.2", "linux-x64", "11", "10.15.7", Verdict::Kind::needsNewerOs },
    { "system just new enough", "TidewendPello", "1.0.2", "linux-x64", "11", "11.0", Verdict::Kind::available },
    { "system unknown", "TidewendPello", "1.0.2", "linux-x64", "11", nullptr, Verdict::Kind::available },
    { "no minimum", "TidewendPello", "1.0.2", "linux-x64", "", "1", Verdict::Kind::available },
};

TEST (Evaluate, DecidesWhatTheListMeansForThisBuild)
{
    for (const auto& c : evaluateCases)
    {
        // Every non-null thisOs here parses, so nullopt reaches evaluate only for the "system
        // unknown" row.
        const auto thisOs = c.thisOs != nullptr ? Version::parse (c.thisOs) : std::nullopt;
        const auto verdict = evaluate (listWith (c.listedVersion, c.platformKey, c.minOs), c.productKey, version ("1.0.1"), "linux-x64", thisOs);
        EXPECT_EQ (verdict.kind, c.expected) << c.label;
        EXPECT_EQ (verdict.current.toString(), "1.0.1") << c.label;

        const bool listed = c.expected != Verdict::Kind::notListed;
        // A notListed verdict leaves release at its default, whose version prints as an empty
        // string.
        EXPECT_EQ (verdict.release.version.toString(), listed ? juce::String (c.listedVersion) : juce::String()) << c.label;
        // upToDate rows carry a matching installer too, yet the verdict leaves its URL empty. Only
        // available and needsNewerOs fill it in.
        const bool hasInstaller = c.expected == Verdict::Kind::available || c.expected == Verdict::Kind::needsNewerOs;
        EXPECT_EQ (verdict.installer.url.isNotEmpty(), hasInstaller) << c.label;
    }
}

TEST (Evaluate, TakesTheSystemVersionFromTheLastPieceThatBeginsWithADigit)
{
    // "Catalina" after the number is skipped because it does not begin with a digit. "1.2.3.4.5"
    // is the last such piece but has five parts, which Version::parse refuses, so nothing is
    // returned.
    const std::pair<const char*, const char*> cases[] = {
        { "Mac OSX 13.4.1", "13.4.1" },
        { "Windows 10", "10" },
        { "Windows 8.1", "8.1" },
        { "Mac OS X 10.15.7 Catalina", "10.15.7" },
        { "Linux", nullptr },
        { "Future 1.2.3.4.5", nullptr },
        { "", nullptr },
    };
    for (const auto& [name, expected] : cases)
    {
        const auto found = osVersionFromName (name);
        if (expected == nullptr)
            EXPECT_FALSE (found.has_value()) << name;
        else
        {
            ASSERT_TRUE (found.has_value()) << name;
            EXPECT_EQ (found->toString(), juce::String (expected)) << name;
        }
    }
}
} // namespace
