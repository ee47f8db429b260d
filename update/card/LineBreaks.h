#pragma once

#include <juce_core/juce_core.h>

namespace ostrel::update
{
// Whether a line break the card inserts into a run without a space may go between the two
// characters. It never parts a combining mark, a variation selector or a zero-width joiner from
// the character before it, nor a zero-width joiner from the character after it: each such pair
// is drawn as one sign, and a break between them would leave an accent or a joiner on its own.
bool mayBreakBetween (juce::juce_wchar before, juce::juce_wchar after);

// The place nearest to `to` and no further, but beyond `from`, where a break may go between the
// characters (a break at place p goes before characters[p], so characters[to] must exist); 0
// when there is none.
size_t lastBreakWithin (const juce::juce_wchar* characters, size_t from, size_t to);
} // namespace ostrel::update
