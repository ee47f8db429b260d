#pragma once

#include <juce_core/juce_core.h>

namespace ostrel::update
{
// Where the update checker asks, whom it trusts and where it sends the user when a release names
// no usable page. A build takes them from its build settings; the tests and the card harness
// pass their own (a local server, a test key).
struct UpdateSettings
{
    juce::String listAddress;
    juce::MemoryBlock publicKey;
    juce::String homePage;

    // The values this build was configured with.
    static UpdateSettings fromBuild();
};
} // namespace ostrel::update
