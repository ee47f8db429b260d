/*
 * Turns the build's update host, public key and home page settings into values. Each one falls
 * back to empty when the build leaves it undefined.
 */
#include "update/BuildSettings.h"

// Set by the build (cmake/Update.cmake); empty in a build that does not check for updates.
#ifndef TWV_UPDATE_HOST
 #define TWV_UPDATE_HOST ""
#endif
#ifndef TWV_UPDATE_PUBLIC_KEY
 #define TWV_UPDATE_PUBLIC_KEY ""
#endif
#ifndef TWV_HOME_PAGE
 #define TWV_HOME_PAGE ""
#endif

namespace ostrel::update
{
const juce::MemoryBlock& kUpdatePublicKey()
{
    // The key is parsed once, on the first call. Anything other than exactly 64 hexadecimal digits
    // leaves the block empty rather than partly filled, so callers see no key at all.
    static const juce::MemoryBlock key = []
    {
        juce::MemoryBlock bytes;
        const juce::String hex (TWV_UPDATE_PUBLIC_KEY);
        constexpr int kKeyHexDigits = 64;
        if (hex.length() == kKeyHexDigits && hex.containsOnly ("0123456789abcdefABCDEF"))
            bytes.loadFromHexString (hex);
        return bytes;
    }();
    return key;
}

juce::String updateListAddress()
{
    const juce::String host (TWV_UPDATE_HOST);
    return host.isEmpty() ? juce::String() : "https://" + host + kUpdateListPath;
}

juce::String homePage()
{
    return TWV_HOME_PAGE;
}
} // namespace ostrel::update
