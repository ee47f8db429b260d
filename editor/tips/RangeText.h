#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace twv::tips
{
// A unit label written for prose: lower case, with "dB" and "Hz" spelt as usual.
juce::String proseUnit (const juce::String& unit);

// The parameter's value at one end of its range (normalised 0 or 1), written for prose:
// "+12 dB", "20 kHz", "1/128 triplet", "2 bars".
juce::String endText (const juce::RangedAudioParameter& param, float normalised);

// The last line of a control's tooltip: "On or off.", "Options: live or locked." or
// "Range: 20 Hz to 20 kHz.".
juce::String rangeOf (const juce::RangedAudioParameter& param);
} // namespace twv::tips
