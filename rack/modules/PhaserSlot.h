#pragma once

#include "rack/RackModule.h"
#include "rack/modules/AllpassPhaser.h"

namespace twv
{
// Slot "phaser": the framework's phaser (as AllpassPhaser runs it) at a fixed feedback and an even
// dry/wet blend, its centre frequency nudged by the selected unit. "phaserMix" acts outside it in the rack loop.
class PhaserSlot : public JuceSlotBase<AllpassPhaser>
{
public:
    static constexpr float kCentreHz = 1000.0f;
    static constexpr float kFeedback = 0.5f;
    static constexpr float kPhaserMix = 0.5f;
    // The phaser takes rates below 100 Hz; a unit's deviation is kept inside these.
    static constexpr float kMinRateHz = 0.01f;
    static constexpr float kMaxRateHz = 99.0f;
    // A deviated centre stays between these (the upper one as a share of the sample rate).
    static constexpr float kMinCentreHz = 20.0f;
    static constexpr double kMaxCentreShare = 0.45;

    void prepare (double newSampleRate, int maxBlock) override;
    void process (float* left, float* right, int numSamples, const float* values) override;

    // The phaser settings for the knob values under a unit's character.
    static float centreFor (double rate, const ostrel::unit::UnitCharacter& character) noexcept;
    static float depthFor (float depthPercent) noexcept;
    static float rateFor (float rateHz, const ostrel::unit::UnitCharacter& character) noexcept;

    // The centre frequency last sent to the phaser, and how often one was sent since prepare
    // (setting it recomputes the phaser's sweep, so it is sent only when it changes).
    float centre() const noexcept { return lastCentre; }
    int centreUpdates() const noexcept { return centreSends; }

private:
    AllpassPhaser phaser;
    float lastCentre = kCentreHz;
    int centreSends = 0;
};
} // namespace twv
