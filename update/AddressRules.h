#pragma once

#include <juce_core/juce_core.h>

namespace ostrel::update
{
inline constexpr const char* kHttpsScheme = "https://";

// HTTPS on port 443 only, an authority without user information, escapes or blanks, and a host
// that the signed update list names exactly (no subdomains, no wildcards).
bool urlAllowed (const juce::String& address, const juce::StringArray& allowedHosts);

// The same rule for the update list's own address, with its own host as the only allowed one:
// it checks the scheme, the authority's characters, the port and that a host is there.
bool urlAllowedForManifest (const juce::String& address);
} // namespace ostrel::update
