#pragma once

#include "core/Parameters.h"
#include "rack/RackChain.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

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

    const juce::String getName() const override { return "RackTestHost"; }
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

// A module that records how the rack drives it and scales its input by a fixed factor.
class SpyModule : public RackModule
{
public:
    struct Call
    {
        int numSamples;
        float values[kMaxValues];
        float firstLeft;
    };

    SpyModule (int latencySamples = 0, int chunkSamples = kDefaultChunk, int flushSamples = 0, float gainFactor = 1.0f)
        : delayLength (latencySamples), chunkLength (chunkSamples), tailLength (flushSamples), factor (gainFactor)
    {
        calls.reserve (1 << 16);
        flushes.reserve (1 << 16);
    }

    void prepare (double, int) override { ++prepares; }

    void process (float* left, float* right, int numSamples, const float* values) override
    {
        Call call { numSamples, { values[0], values[1], values[2], values[3] }, left[0] };
        calls.push_back (call);
        for (int i = 0; i < numSamples; ++i)
        {
            left[i] *= factor;
            right[i] *= factor;
        }
    }

    int latency() const override { return delayLength; }
    int chunk() const override { return chunkLength; }
    int flushLength() const override { return tailLength; }
    void flush (float* left, float* right, int numSamples) override
    {
        bool silent = true;
        for (int i = 0; i < numSamples; ++i)
            silent = silent && left[i] == 0.0f && right[i] == 0.0f;
        flushes.push_back (silent ? numSamples : -numSamples);
        // Whatever a flush leaves in its buffers must never reach the output.
        std::fill (left, left + numSamples, 7.0f);
    }
    void stop() override { ++stops; }
    void restoreState (const float* values) override { restored.assign (values, values + kMaxValues); }

    std::vector<Call> calls;
    std::vector<int> flushes;  // sample counts; negative when the buffer handed over was not silent
    std::vector<float> restored;
    int prepares = 0;
    int stops = 0;

private:
    int delayLength, chunkLength, tailLength;
    float factor;
};
} // namespace twv::test
