#pragma once

#include "plugin/PluginProcessor.h"
#include "support/JuceSupport.h"
#include "support/PluginParameters.h"

#include <cmath>
#include <optional>

namespace twv::test
{
// A play head whose answer each test sets: no position at all, or a position with a play flag,
// a tempo and a beat position.
struct FakePlayHead : juce::AudioPlayHead
{
    std::optional<PositionInfo> info;

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! info.has_value())
            return {};
        return *info;
    }

    void set (bool playing, std::optional<double> ppq, std::optional<double> bpm = 120.0)
    {
        PositionInfo p;
        p.setIsPlaying (playing);
        if (ppq.has_value())
            p.setPpqPosition (*ppq);
        if (bpm.has_value())
            p.setBpm (*bpm);
        info = p;
    }
};

// A processor with a fake play head, prepared on demand, whose parameters are set in panel units.
struct CallbackFixture : JuceTest
{
    void set (const juce::String& id, float value) { ASSERT_TRUE (setPlain (processor, id, value)) << id; }

    float raw (const juce::String& id) { return processor.apvts.getRawParameterValue (id)->load(); }

    void prepare (double rate, int block, bool withPlayHead = true)
    {
        processor.setPlayHead (withPlayHead ? &head : nullptr);
        processor.prepareToPlay (rate, block);
    }

    void run (juce::AudioBuffer<float>& buffer)
    {
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    void run (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) { processor.processBlock (buffer, midi); }

    // Runs an empty block: the transport and alignment state move, no audio is processed.
    void runEmpty()
    {
        juce::AudioBuffer<float> empty (2, 0);
        run (empty);
    }

    OSTidewendAudioProcessor processor;
    FakePlayHead head;
};

// Main buses of one width on both sides, and a sidechain input bus (disabled when it is not used).
inline juce::AudioProcessor::BusesLayout layoutWith (juce::AudioChannelSet main, juce::AudioChannelSet sidechain)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (main);
    layout.inputBuses.add (sidechain);
    layout.outputBuses.add (main);
    return layout;
}

// A test signal: a slow sine with a click every 1000 samples, different per channel.
inline float testSignal (int channel, int i)
{
    const auto sine = 0.3f * std::sin (0.013f * static_cast<float> (i) + 0.7f * static_cast<float> (channel));
    return sine + (i % 1000 == 17 ? 0.5f : 0.0f);
}

inline juce::AudioBuffer<float> signalBlock (int channels, int start, int length)
{
    juce::AudioBuffer<float> b (channels, length);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
            b.setSample (c, i, testSignal (c, start + i));
    return b;
}
} // namespace twv::test
