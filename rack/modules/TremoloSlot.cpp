/*
 * Runs the Quenta engine from the tremolo knobs. Each process call passes speed and depth through
 * the unit's deviations, rewrites every engine control, and processes both channels in place. The
 * first prepare sets the controls, fully opens the gate and starts the gate smoother low so the
 * chop fades in. Later prepares and stop only restart the smoothers, and stop first puts back the
 * rate of the last prepare.
 */
#include "TremoloSlot.h"

#include "rack/RackConstants.h"
#include "core/unit/TidewendUnitTable.h"

#include <algorithm>

namespace twv
{
namespace
{
namespace unitTable = ostrel::unit::tables::Tidewend;

// Chop rate in cycles per second: 1 / (0.22 .. 1.0 s) across the speed knob.
constexpr double kCycleSpanSeconds = 0.78;
constexpr double kShortestCycleSeconds = 0.22;
constexpr double kSlowestRate = 1.0;
// This is about 4.545 cycles per second. The slowest rate of 1 comes from the full 0.22 + 0.78 s
// cycle.
constexpr double kFastestRate = 1.0 / kShortestCycleSeconds;
// Where the gate smoother starts after a prepare: 1/250 of an open gate, so the chop fades in.
constexpr double kFirstGateSmooth = 0.004;
constexpr double kUnityOutputLevel = 0.5;

// Knob value in percent to the engine's 0..1 control, inverted (a negative knob gives 1).
double invertedShare (double percent)
{
    return 1.0 - heldWithin (percent / kPercentMax, 0.0, 1.0);
}
} // namespace

void TremoloSlot::restartSmoothers()
{
    engine.gateSmooth = engine.restartGateSmooth();
    engine.gainSmooth = engine.outputGain();
}

void TremoloSlot::applyControls()
{
    engine.bypass = false;
    engine.on = true;
    engine.smoothness = QuentaEngine::kDefaultSmoothness;
    engine.period = invertedShare (speed);
    engine.floor = invertedShare (depth);
    engine.outputLevel = kUnityOutputLevel;
}

void TremoloSlot::prepare (double newSampleRate, int maxBlock)
{
    juce::ignoreUnused (maxBlock);
    hostRate = newSampleRate;
    // Only the first prepare sets the starting state. After that, a new rate only restarts the
    // smoothers so the chop keeps its controls.
    if (! prepared)
    {
        applyControls();
        engine.gate = 1.0;
        prepared = true;
        engine.gateSmooth = kFirstGateSmooth;
        engine.gainSmooth = 1.0;
    }
    else
    {
        restartSmoothers();
    }
    engine.sampleRate = newSampleRate;
}

void TremoloSlot::stop()
{
    // Before any prepare the engine has no rate to restore, so stop does nothing.
    if (! prepared)
        return;
    engine.sampleRate = hostRate;
    restartSmoothers();
}

void TremoloSlot::process (float* left, float* right, int numSamples, const float* values)
{
    guardModuleInput (left, right, numSamples);
    double newSpeed = values[0];
    if (unit->deviates (unitTable::tremoloRate))
    {
        const double share = newSpeed / kPercentMax;
        // The knob share sets the cycle length. For example, a share of 0.5 gives 0.5 × 0.78 +
        // 0.22 = 0.61 s, which is a rate of about 1.639.
        double rate = share < 0.0 ? kSlowestRate : 1.0 / ((1.0 - std::min (1.0, share)) * kCycleSpanSeconds + kShortestCycleSeconds);
        rate = std::clamp (unit->apply (unitTable::tremoloRate, rate), kSlowestRate, kFastestRate);
        // The deviated rate is turned back into a knob share. With 1.639 this gives (0.61 − 0.22)
        // / 0.78 = 0.5, so an unchanged rate gives back the same speed.
        const double cycleShare = (1.0 / rate - kShortestCycleSeconds) / kCycleSpanSeconds;
        newSpeed = cycleShare < 0.0 ? kPercentMax : (1.0 - std::min (1.0, cycleShare)) * kPercentMax;
    }

    double newDepth = values[1];
    if (unit->deviates (unitTable::tremoloDepth))
    {
        const double deviated = unit->apply (unitTable::tremoloDepth, newDepth);
        // The deviated depth is held within 0 and kPercentMax.
        newDepth = deviated < 0.0 ? 0.0 : std::min (kPercentMax, deviated);
    }

    speed = static_cast<float> (newSpeed);
    depth = static_cast<float> (newDepth);
    applyControls();

    // The buffer wraps the caller's two channel pointers, so the engine writes its output straight
    // into left and right.
    float* channels[] = { left, right };
    juce::AudioBuffer<float> view (channels, 2, numSamples);
    engine.process (view);
}
} // namespace twv
