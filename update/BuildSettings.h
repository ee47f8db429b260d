#pragma once

#include <juce_core/juce_core.h>

namespace ostrel::update
{
// The update list's path on the maker's download host.
inline constexpr const char* kUpdateListPath = "/updates/manifest.json";

// The update-list public key of this build: 32 bytes, or none when the build was configured
// without TWV_UPDATE_PUBLIC_KEY.
const juce::MemoryBlock& kUpdatePublicKey();

// "https://" + TWV_UPDATE_HOST + the list path; empty when the build names no host.
juce::String updateListAddress();

// TWV_HOME_PAGE: the maker's home page, opened when a release names no download page.
juce::String homePage();
} // namespace ostrel::update
