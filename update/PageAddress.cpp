#include "update/PageAddress.h"

#include "update/AddressRules.h"

namespace ostrel::update
{
namespace
{
    // The characters of an address (RFC 3986: unreserved, reserved and the percent sign of an
    // escape) without "$", which no download page needs and which a shell expands even inside
    // double quotes.
    constexpr const char* kPageCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
                                            "-._~:/?#[]@!&'()*+,;=%";
    constexpr const char* kHexDigits = "0123456789abcdefABCDEF";
    constexpr int kEscapeLength = 3;

    // Every "%" begins an escape of two hexadecimal digits.
    bool escapesWellFormed (const juce::String& page)
    {
        for (int i = page.indexOfChar ('%'); i >= 0; i = page.indexOfChar (i + 1, '%'))
            if (i + kEscapeLength > page.length() || ! page.substring (i + 1, i + kEscapeLength).containsOnly (kHexDigits))
                return false;
        return true;
    }
} // namespace

bool pageAddressSafe (const juce::String& page)
{
    return urlAllowedForManifest (page) && page.containsOnly (kPageCharacters) && escapesWellFormed (page);
}

juce::String pageToOpen (const juce::String& releasePage, const juce::String& homePage)
{
    if (pageAddressSafe (releasePage))
        return releasePage;
    if (pageAddressSafe (homePage))
        return homePage;
    return {};
}
} // namespace ostrel::update
