#pragma once

#include "rack/RackModule.h"
#include "rack/hall/HallReverb.h"

namespace twv
{
// Slot "reverb": a pre-delay in front of the hall reverb, fully wet. The rack loop blends it with
// the dry signal through "reverbMix" and delays that dry copy by the hall's latency. The module
// owes no tail: when it turns inactive the reverb is cut, and a stop leaves the tail in the hall.
class ReverbSlot : public RackModule
{
public:
    // "reverbPreDelay" reaches 250 ms; the line holds that at any rate, plus the interpolation's
    // headroom.
    static constexpr float kMaxPreDelayMs = 250.0f;
    static constexpr double kMaxPreDelaySeconds = 0.25;
    static constexpr int kPreDelayHeadroom = 2;

    void prepare (double newSampleRate, int maxBlock) override;
    void process (float* left, float* right, int numSamples, const float* values) override;
    int latency() const override { return hall.latency(); }

    // The hall's decay control for a "reverbTail" value in percent, with the unit's deviation
    // applied on the reverberation-time scale rather than on the control itself.
    static float decayControl (float tailPercent, const ostrel::unit::UnitCharacter& character) noexcept;

    // The hall's diffusion for a "reverbDiffuse" value in percent, deviated by the unit.
    static float diffusionControl (float diffusePercent, const ostrel::unit::UnitCharacter& character) noexcept;

    // The pre-delay's length in samples; read it only while the audio thread is quiet.
    int maxPreDelaySamples() const noexcept { return preDelay.getMaximumDelayInSamples(); }

private:
    // In this order, so that the pre-delay is destroyed before the hall.
    ostdsp::HallReverb hall;
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> preDelay;
    double sampleRate = 44100.0;
};
} // namespace twv
