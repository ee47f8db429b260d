#pragma once

// A processor set up as a host would run it: stereo main bus, stereo sidechain enabled, prepared,
// with a scripted play head and helpers to set parameters in their own units.

#include "plugin/PluginProcessor.h"
#include "support/JuceSupport.h"
#include "support/PluginParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace robust
{
// A play head whose position the test moves by hand.
class ScriptedPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! present)
            return {};
        PositionInfo info;
        info.setBpm (bpm);
        info.setPpqPosition (ppq);
        info.setIsPlaying (playing);
        info.setTimeInSamples (static_cast<juce::int64> (ppq * 60.0 / bpm * sampleRate));
        return info;
    }

    // Moves the position on by one block while playing.
    void advance (int numSamples)
    {
        if (playing)
            ppq += numSamples / sampleRate * bpm / 60.0;
    }

    bool present = true;
    bool playing = false;
    double bpm = 120.0;
    double ppq = 0.0;
    double sampleRate = 48000.0;
};

inline void enableSidechain (OSTidewendAudioProcessor& processor)
{
    auto layout = processor.getBusesLayout();
    if (layout.inputBuses.size() > 1)
        layout.inputBuses.getReference (1) = juce::AudioChannelSet::stereo();
    processor.setBusesLayout (layout);
}

using twv::test::activateSlot;
using twv::test::setNormalised;
using twv::test::setPlain;

// A musical test signal: two detuned partials with a decaying burst every 12000 samples, so
// transient detection and the envelopes see something to follow.
inline void fillSignal (juce::AudioBuffer<float>& buffer, long long& clock, double sampleRate)
{
    const int numSamples = buffer.getNumSamples();
    for (int i = 0; i < numSamples; ++i)
    {
        const double t = static_cast<double> (clock + i) / sampleRate;
        const long long sinceBurst = (clock + i) % 12000;
        const double burst = std::exp (-static_cast<double> (sinceBurst) / 600.0);
        const auto value = static_cast<float> (0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t)
                                               + 0.2 * burst * std::sin (2.0 * juce::MathConstants<double>::pi * 1870.0 * t));
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.setSample (ch, i, ch % 2 == 0 ? value : 0.9f * value);
    }
    clock += numSamples;
}
} // namespace robust
