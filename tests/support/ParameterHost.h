#pragma once

// Kept free of GoogleTest, so the benchmark program can share it.

#include "core/Parameters.h"

#include "QuietProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace twv::test
{
// A bare processor that owns the product's parameter set, so a rack chain can be built on it
// without the rest of the plug-in.
class ParameterHost : public QuietProcessor
{
public:
    ParameterHost()
        : QuietProcessor (BusesProperties()
                              .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                              .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
          apvts (*this, nullptr, "PARAMETERS", createParameterLayout())
    {
    }

    void setPlain (const juce::String& id, float value)
    {
        auto* parameter = apvts.getParameter (id);
        jassert (parameter != nullptr);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    void setNormalised (const juce::String& id, float value)
    {
        apvts.getParameter (id)->setValueNotifyingHost (value);
    }

    float defaultNormalised (const juce::String& id) { return apvts.getParameter (id)->getDefaultValue(); }

    // Writes straight into the value the audio thread reads, as a misbehaving host could.
    void setRaw (const juce::String& id, float value) { apvts.getRawParameterValue (id)->store (value); }

    const juce::String getName() const override { return "ParameterHost"; }

    juce::AudioProcessorValueTreeState apvts;
};
} // namespace twv::test
