#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace twv
{
// The steps every preset document, user file or factory entry, goes through on its way into
// the live parameter tree, after it is brought up to date (migrateState).
namespace PresetDocument
{
// Removes what belongs to a session, not a preset: the stored A/B side and the unit selection.
void stripSessionParts (juce::XmlElement& document);

// A value that is not a finite number would reach the parameter as NaN or infinity; such a value
// becomes the parameter's default instead.
void replaceNonFiniteValues (juce::XmlElement& document, juce::AudioProcessorValueTreeState& tree);
} // namespace PresetDocument
} // namespace twv
