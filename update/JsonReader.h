#pragma once

#include <juce_core/juce_core.h>

namespace ostrel::update
{
// The update list needs only a few levels of nesting.
inline constexpr int kMaxJsonNesting = 32;

// Reads JSON from the network into the values JUCE's own parser gives for the same document
// (objects keep their keys in order, a repeated key keeps its first place and its last value;
// integers below 2^31 in size are ints, larger ones 64-bit; other numbers doubles). JUCE's
// parser recurses once per bracket and reads single-quoted strings too, so text from a server
// never reaches it: this reader keeps its own stack and stops at the nesting limit, whatever
// the quoting, before any value of the text is built deeper than that.
//
// The text must be standard JSON (RFC 8259) whose first value is an object nesting at most
// kMaxJsonNesting brackets deep; what follows that object is not read. Anything else, and
// strings or keys holding a zero character or keys that are empty, gives a void var.
juce::var parseJsonObject (const juce::String& text);
} // namespace ostrel::update
