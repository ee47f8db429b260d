#pragma once

#include <juce_core/juce_core.h>

namespace ostrel::update
{
// Hands a verified installer to the operating system without waiting for it. Empty on success,
// else the reason, in lower case. Message thread.
juce::String launchInstaller (const juce::File& installer);
} // namespace ostrel::update
