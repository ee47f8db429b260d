/*
 * Table-driven tests of urlAllowed against a list of hosts, and of urlAllowedForManifest, which
 * takes no list. Each row pairs an address with the expected answer. The rows accept only a
 * lowercase "https" scheme, no port or port 443, and a host equal to a listed one apart from
 * letter case. They refuse subdomains and parent domains, user info, percent escapes, backslashes,
 * whitespace, control characters, IPv6 literals and an empty host.
 */
#include "update/AddressRules.h"

#include <gtest/gtest.h>

using ostrel::update::urlAllowed;
using ostrel::update::urlAllowedForManifest;

namespace
{
// One address and whether urlAllowed must accept it with the hosts of the test below.
struct AddressCase
{
    const char* address;
    bool allowed;
};

// "dl.ostrel.test:/a" shows that an empty port is refused rather than read as 443, and "[::1]:443"
// shows that a bracketed literal is refused even on the right port.
const AddressCase addressCases[] = {
    { "https://dl.ostrel.test/a/b.pkg", true },
    { "https://dl.ostrel.test:443/a/b.pkg", true },
    { "https://DL.Ostrel.Test/a", true },
    { "https://dl.ostrel.test", true },
    { "https://dl.ostrel.test?x=1", true },
    { "https://dl.ostrel.test#top", true },
    { "https://dl.ostrel.test:8443/a", false },
    { "https://dl.ostrel.test:/a", false },
    { "https://dl.ostrel.test:44x/a", false },
    { "HTTPS://dl.ostrel.test/a", false },
    { "http://dl.ostrel.test/a", false },
    { "ftp://dl.ostrel.test/a", false },
    { "https://user@dl.ostrel.test/a", false },
    { "https://dl.ostrel.test@evil.test/a", false },
    { "https://dl%2eostrel.test/a", false },
    { "https://dl.ostrel.test\\@evil.test/a", false },
    { "https://dl.ostrel.test/a b", false },
    { "https://dl.ostrel.test/a\tb", false },
    { "https://dl.ostrel.test/a\r\nHost: x", false },
    { "https://cdn.dl.ostrel.test/a", false },
    { "https://ostrel.test/a", false },
    { "https://[::1]/a", false },
    { "https://[::1]:443/a", false },
    { "https://", false },
    { "https:///a", false },
    { "", false },
};

TEST (AddressRules, AllowsOnlyHttpsOnPort443OnAListedHost)
{
    // No row uses mirror.ostrel.test; the second entry makes each row match against a list of more
    // than one host.
    const juce::StringArray hosts { "dl.ostrel.test", "mirror.ostrel.test" };
    for (const auto& c : addressCases)
        EXPECT_EQ (urlAllowed (c.address, hosts), c.allowed) << c.address;
}

TEST (AddressRules, TheListAddressIsCheckedAgainstItsOwnHost)
{
    // The list address is held to one fixed host, updates.ostrel.test, under the same scheme,
    // port, case and user-info rules that urlAllowed applies.
    EXPECT_TRUE (urlAllowedForManifest ("https://updates.ostrel.test/updates/manifest.json"));
    EXPECT_TRUE (urlAllowedForManifest ("https://Updates.Ostrel.Test:443/updates/manifest.json"));
    EXPECT_FALSE (urlAllowedForManifest ("http://updates.ostrel.test/updates/manifest.json"));
    EXPECT_FALSE (urlAllowedForManifest ("https://updates.ostrel.test:8443/updates/manifest.json"));
    EXPECT_FALSE (urlAllowedForManifest ("https://me@updates.ostrel.test/updates/manifest.json"));
    EXPECT_FALSE (urlAllowedForManifest ("https:///updates/manifest.json"));
    EXPECT_FALSE (urlAllowedForManifest (""));
}
} // namespace
