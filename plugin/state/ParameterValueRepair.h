#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace twv
{
// A state chunk comes from outside and is never trusted: every direct child of document whose
// "id" names a parameter and whose "value" is not a finite number (unreadable text, NaN,
// infinity, or too large for a float) gets the parameter's default in real units, so the
// parameter tree never hands a parameter a value it cannot hold.
void repairParameterValues (juce::XmlElement& document, juce::AudioProcessorValueTreeState& parameters);
} // namespace twv
