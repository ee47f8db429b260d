/*
 * Runs AllpassPhaser at a fixed feedback and mix. On each block the unit may move the centre
 * frequency, the depth knob sets the depth, and the rate knob, clamped and deviated by the unit,
 * sets the rate. The centre is sent to the phaser only when it differs from the one sent before,
 * and centreSends counts those sends.
 */
#include "PhaserSlot.h"

#include "rack/RackConstants.h"
#include "core/unit/TidewendUnitTable.h"

#include <algorithm>

namespace twv
{
namespace
{
constexpr int kPhaserRateEntry = ostrel::unit::tables::Tidewend::phaserRate;
constexpr int kCentreEntry = ostrel::unit::tables::Tidewend::phaserCentre;
} // namespace

float PhaserSlot::centreFor (double rate, const ostrel::unit::UnitCharacter& character) noexcept
{
    // Without a centre deviation the result stays at 1000 Hz.
    float centreHz = kCentreHz;
    if (character.deviates (kCentreEntry))
    {
        centreHz = static_cast<float> (character.apply (kCentreEntry, centreHz));
        // The cap is 0.45 of the sample rate passed in, for example 21600 Hz at 48 kHz. The 20 Hz
        // floor is applied after it, so the floor wins if the two conflict.
        centreHz = std::min (centreHz, static_cast<float> (kMaxCentreShare * rate));
        centreHz = std::max (centreHz, kMinCentreHz);
    }
    return centreHz;
}

float PhaserSlot::depthFor (float depthPercent) noexcept
{
    return std::clamp (depthPercent / kPercent, 0.0f, 1.0f);
}

float PhaserSlot::rateFor (float rateHz, const ostrel::unit::UnitCharacter& character) noexcept
{
    // The rate is clamped to 0.01..99 Hz before the deviation, and the same bounds are passed to
    // applyWithin for after it.
    return character.applyWithin (kPhaserRateEntry, std::clamp (rateHz, kMinRateHz, kMaxRateHz), kMinRateHz, kMaxRateHz);
}

void PhaserSlot::prepare (double newSampleRate, int maxBlock)
{
    sampleRate = newSampleRate;
    phaser.prepare ({ newSampleRate, static_cast<juce::uint32> (std::max (maxBlock, 1)), 2 });
    phaser.reset();
    // lastCentre is set to match what the phaser was just given, so the change check in process
    // compares against the phaser's real centre.
    lastCentre = kCentreHz;
    phaser.setCentreFrequency (kCentreHz);
    phaser.setFeedback (kFeedback);
    phaser.setMix (kPhaserMix);
    centreSends = 0;
}

void PhaserSlot::process (float* left, float* right, int numSamples, const float* values)
{
    guardModuleInput (left, right, numSamples);
    const float centreHz = centreFor (sampleRate, *unit);
    // Exact comparison works because an unchanged unit and rate give the same float each block.
    if (centreHz != lastCentre)
    {
        lastCentre = centreHz;
        phaser.setCentreFrequency (centreHz);
        ++centreSends;
    }
    phaser.setDepth (depthFor (values[0]));
    phaser.setRate (rateFor (values[1], *unit));
    runProcessor (phaser, left, right, numSamples);
}
} // namespace twv
