/*
 * Runs the lumeo pump with a fixed voicing. Only the reduction knob and the detector high-pass,
 * reached through the shape knob and the unit's sidechain deviation, vary. Each process writes the
 * whole voicing into the engine's public fields and then processes in place. The last reduction
 * and shape are kept, so prepare re-applies them before the engine is prepared.
 */
#include "PumpSlot.h"

#include "rack/RackConstants.h"
#include "core/unit/TidewendUnitTable.h"

namespace twv
{
namespace
{
namespace unitTable = ostrel::unit::tables::Tidewend;

// Detector high-pass control: 20..500 across the knob (the engine adds 50 Hz).
constexpr double kDetectorLowest = 20.0;
// The shape percent maps linearly onto 20..500: 0 % gives 20 and 50 % gives 20 + 0.5 × 480 = 260.
constexpr double kDetectorSpan = 480.0;
constexpr double kDetectorHighest = kDetectorLowest + kDetectorSpan;
// The pump's fixed voicing: +2 dB of makeup, fully wet, flat low peak, full high shelf,
// hard ratio.
constexpr double kMakeupPercent = 30.0;
constexpr double kMixPercent = 100.0;
constexpr double kLowPeakPosition = 0.5;
} // namespace

void PumpSlot::applySettings (float reduction, float shape)
{
    engine.makeup = kMakeupPercent;
    engine.reduction = heldWithin<double> (reduction, 0.0, kPercentMax);
    engine.mix = kMixPercent;
    engine.detectorFreq = heldWithin (shape / kPercentMax, 0.0, 1.0) * kDetectorSpan + kDetectorLowest;
    engine.lowGain = 0.0;
    engine.lowFreq = kLowPeakPosition;
    engine.highCut = 0.0;
    engine.softRatio = 0;
}

void PumpSlot::prepare (double newSampleRate, int maxBlock)
{
    juce::ignoreUnused (maxBlock);
    // Before the first block this applies the initial values: reduction 0 and shape 20 %, which is
    // a detector of 116.
    applySettings (pendingReduction, pendingShape);
    engine.prepare (newSampleRate);
}

void PumpSlot::process (float* left, float* right, int numSamples, const float* values)
{
    guardModuleInput (left, right, numSamples);
    const float reduction = values[0];
    float shape = values[1];

    if (unit->deviates (unitTable::pumpSidechain))
    {
        // The deviation acts in the detector's own units and is converted back to percent.
        // Example: 50 % is 260; a unit that doubles it gives 520, which is clamped to 500 and so
        // becomes 100 %.
        double detector = heldWithin (shape / kPercentMax, 0.0, 1.0) * kDetectorSpan + kDetectorLowest;
        detector = heldWithin (unit->apply (unitTable::pumpSidechain, detector), kDetectorLowest, kDetectorHighest);
        shape = static_cast<float> ((detector - kDetectorLowest) / kDetectorSpan * kPercentMax);
    }

    // Kept so that a later prepare starts from these values.
    pendingReduction = reduction;
    pendingShape = shape;
    applySettings (reduction, shape);
    engine.processBlock (left, right, left, right, numSamples);
}

void PumpSlot::stop()
{
    engine.stop();
}
} // namespace twv
