#pragma once

#include <juce_core/juce_core.h>

namespace ostrel::update
{
// JUCE's JSON parser recurses once per bracket, so deep nesting in text from the network would
// overflow the stack. The update list needs only a few levels.
inline constexpr int kMaxJsonNesting = 32;

// True when the text, after leading white space, begins with "{" and never opens more than
// kMaxJsonNesting brackets at once outside its strings.
bool isShallowJsonObject (const juce::String& text);
} // namespace ostrel::update
