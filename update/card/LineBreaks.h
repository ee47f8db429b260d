#pragma once

#include <juce_core/juce_core.h>

namespace ostrel::update
{
// Whether a line break the card inserts into a run without a space may go between the two
// characters. It never parts a combining mark, a variation selector or a zero-width joiner from
// the character before it, nor a zero-width joiner from the character after it: each such pair
// is drawn as one sign, and a break between them would leave an accent or a joiner on its own.
bool mayBreakBetween (juce::juce_wchar before, juce::juce_wchar after);
} // namespace ostrel::update
