#pragma once

#include "ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace twv
{
// The 23 note divisions, from "1/128 T" to "2 BARS", with their lengths in quarter-note beats.
struct Divisions
{
    static constexpr int kCount = 23;

    static const juce::StringArray& names();

    // Length of division i in beats; i is held to 0..22.
    static double beats (int index);

    // The nearest division index to a division parameter's value (ties to even), held to 0..22.
    static int indexFor (float value);

    // Seconds of division i at the given tempo; a tempo below 1 bpm counts as 1 bpm.
    static double seconds (int index, double bpm);
};

// A frequency range mapped logarithmically: normalised t gives min * exp (k * t), k = ln (max / min).
juce::NormalisableRange<float> logRange (float min, float max);

// Unit label of a plain float parameter by the product's resolution rule.
juce::String unitLabelFor (const juce::String& id);

juce::String divisionText (float value);
float divisionValue (const juce::String& text);
juce::String modeText (float value);
float modeValue (const juce::String& text);

const juce::StringArray& distortionModes();

// Nearest integer with ties to even, as the division and mode texts round; a value that is not
// finite gives 0.
int nearestIndex (float value, int lastIndex);

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
} // namespace twv
