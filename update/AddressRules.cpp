/*
 * Lets an address through only if it starts with the https scheme, its host part holds no user
 * info, backslash, space or percent sign, its port is 443 or absent, and its lowercased host is in
 * the allowed list. urlAllowedForManifest allows the address's own domain, so only those shape
 * rules apply to it.
 */
#include "update/AddressRules.h"

namespace ostrel::update
{
namespace
{
    constexpr const char* kHttpsPort = "443";
} // namespace

bool urlAllowed (const juce::String& address, const juce::StringArray& allowedHosts)
{
    if (! address.startsWith (kHttpsScheme))
        return false;

    auto authority = address.fromFirstOccurrenceOf ("://", false, false);
    authority = authority.upToFirstOccurrenceOf ("/", false, false);
    authority = authority.upToFirstOccurrenceOf ("?", false, false);
    authority = authority.upToFirstOccurrenceOf ("#", false, false);
    if (authority.isEmpty() || authority.containsAnyOf ("@\\ %"))
        return false;
    if (address.containsAnyOf ("\r\n\t "))
        return false;

    auto host = authority.toLowerCase();
    juce::String port;
    const bool hasPort = host.containsChar (':');
    if (hasPort)
    {
        // The port is taken from after the last colon: "Host.Example:443" gives the host
        // "host.example" and the port "443".
        port = host.fromLastOccurrenceOf (":", false, false);
        host = host.upToLastOccurrenceOf (":", false, false);
        if (port.isEmpty() || ! port.containsOnly ("0123456789"))
            return false;
    }

    return (! hasPort || port == kHttpsPort) && host.isNotEmpty() && allowedHosts.contains (host);
}

bool urlAllowedForManifest (const juce::String& address)
{
    return urlAllowed (address, juce::StringArray (juce::URL (address).getDomain().toLowerCase()));
}
} // namespace ostrel::update
