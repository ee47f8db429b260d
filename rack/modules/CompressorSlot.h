#pragma once

#include "rack/RackModule.h"

namespace twv
{
// Slot "compressor": the framework's compressor on the four swept knobs. Left and right keep
// their own envelopes (no stereo link), and there is no make-up gain: "compressorOutput" in the
// rack loop restores the level.
class CompressorSlot : public JuceSlotBase<juce::dsp::Compressor<float>>
{
public:
    // A unit's deviation keeps each setting inside the knob's range.
    static constexpr float kMinThresholdDb = -60.0f;
    static constexpr float kMaxThresholdDb = 0.0f;
    static constexpr float kMinRatio = 1.0f;
    static constexpr float kMaxRatio = 20.0f;
    static constexpr float kMaxReleaseMs = 1000.0f;
    // The shortest attack and release the compressor is given.
    static constexpr float kMinTimeMs = 0.01f;

    struct Settings
    {
        float thresholdDb, ratio, attackMs, releaseMs;
    };

    void prepare (double newSampleRate, int maxBlock) override;
    void process (float* left, float* right, int numSamples, const float* values) override;

    // The compressor settings for the knob values under a unit's character.
    static Settings settingsFor (const float* values, const ostrel::unit::UnitCharacter& character) noexcept;

private:
    juce::dsp::Compressor<float> compressor;
};
} // namespace twv
