#pragma once

// Kept free of GoogleTest, so the benchmark program can share it.

#include "core/Parameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace twv::test
{
// A bare processor that owns the product's parameter set, so a rack chain can be built on it
// without the rest of the plug-in.
class ParameterHost : public juce::AudioProcessor
{
public:
    ParameterHost()
        : AudioProcessor (BusesProperties()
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
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool hasEditor() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioProcessorValueTreeState apvts;
};
} // namespace twv::test
