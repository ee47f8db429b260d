#pragma once

#include <juce_core/juce_core.h>

namespace ostrel::update
{
// A download page that may be handed to the system's browser: an https address on port 443
// with a clean host part (the address rule, without a host list), written only in the
// characters an address may hold. A page from the update list is never trusted further than
// that, since the browser launch on some systems passes through a shell script.
bool pageAddressSafe (const juce::String& page);

// The release's page when it is safe, else the home page when that is safe, else nothing.
juce::String pageToOpen (const juce::String& releasePage, const juce::String& homePage);
} // namespace ostrel::update
