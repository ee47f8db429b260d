#pragma once

#include "rack/RackModule.h"

namespace twv
{
// Slot "flanger": the framework's chorus with a short centre delay, which makes it a flanger. It
// outputs half dry and half modulated signal; "flangerMix" acts outside it in the rack loop.
class FlangerSlot : public JuceSlotBase<juce::dsp::Chorus<float>>
{
public:
    static constexpr float kCentreDelayMs = 2.0f;
    static constexpr float kChorusMix = 0.5f;
    // The chorus takes rates below 100 Hz; a unit's deviation is kept inside these.
    static constexpr float kMinRateHz = 0.01f;
    static constexpr float kMaxRateHz = 99.0f;
    static constexpr float kMaxFeedback = 0.95f;

    void prepare (double newSampleRate, int maxBlock) override;
    void process (float* left, float* right, int numSamples, const float* values) override;

    // The chorus settings for the knob values under a unit's character.
    static float depthFor (float depthPercent, const ostrel::unit::UnitCharacter& character) noexcept;
    static float rateFor (float rateHz, const ostrel::unit::UnitCharacter& character) noexcept;
    static float feedbackFor (float feedback) noexcept;

private:
    juce::dsp::Chorus<float> chorus;
};
} // namespace twv
