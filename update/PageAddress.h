#pragma once

#include <juce_core/juce_core.h>

namespace ostrel::update
{
// The longest download page, in UTF-8 bytes, that may be handed to the system. 2048 is where
// addresses stop working everywhere (older browsers cut them at 2083 characters, sitemaps and
// many servers and tools refuse longer ones), far beyond any page a maker writes for a release,
// and far under the 128 KiB the kernel lets a single program argument be, so a page that passes
// can always be given to xdg-open. A longer page in a signed list is a mistake or a hostile
// list, and is treated as any other unsafe page.
inline constexpr int kLongestPageAddress = 2048;

// A download page that may be handed to the system's browser: an https address on port 443
// with a clean host part (the address rule, without a host list), written only in the
// characters an address may hold and no longer than kLongestPageAddress. A page from the
// update list is never trusted further than that, since the browser launch on some systems
// passes through a shell script. Its cost is one pass over at most kLongestPageAddress bytes,
// whatever the page's length.
bool pageAddressSafe (const juce::String& page);
} // namespace ostrel::update
