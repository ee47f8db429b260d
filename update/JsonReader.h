#pragma once

#include <juce_core/juce_core.h>

namespace ostrel::update
{
// The update list needs only a few levels of nesting, a few members in each object and a few
// hundred values in all; these bounds leave ample room above any real list. Objects look their
// keys up one by one, so without a bound on their members a list of many keys would cost time
// that grows with the square of its size.
inline constexpr int kMaxJsonNesting = 32;
inline constexpr int kMaxJsonObjectMembers = 256;
inline constexpr int kMaxJsonValues = 4096;

// Reads JSON from the network into the values JUCE's own parser gives for the same document
// (objects keep their keys in order, a repeated key keeps its first place and its last value;
// integers below 2^31 in size are ints, larger ones 64-bit; other numbers doubles). JUCE's
// parser recurses once per bracket and reads single-quoted strings too, so text from a server
// never reaches it: this reader keeps its own stack and stops at the nesting limit, whatever
// the quoting, before any value of the text is built deeper than that.
//
// The text must be standard JSON (RFC 8259) whose first value is an object nesting at most
// kMaxJsonNesting brackets deep, with at most kMaxJsonObjectMembers keys in any one object
// (a repeated key counts each time) and at most kMaxJsonValues values in all (every object,
// array, string, number, true, false and null, the outer object included). A UTF-8 byte-order
// mark before it is skipped, and what follows that object is not read. Anything else, and
// strings or keys holding a zero character or keys that are empty, gives a void var.
juce::var parseJsonObject (const juce::String& text);
} // namespace ostrel::update
