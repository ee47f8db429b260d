/*
 * Drives the brassel tube as the saturation slot. Each process rewrites every parameter in the
 * tube's order: the fixed table, with drive and warmth inserted just before the output level. It
 * then runs the tube, mono or stereo according to the bus. Flush runs the tube without rewriting
 * anything, so the tail drains under the last settings. Prepare computes how long that tail is.
 */
#include "SaturationSlot.h"

#include "rack/RackConstants.h"
#include <algorithm>
#include <cmath>

namespace twv
{
namespace
{
using Tube = brassel::BrasselEngine;

// The tail length is 0.5 s of samples plus the latency, for example 24000 + kLatency at 48 kHz.
constexpr double kTailSeconds = 0.5;

// The tube's fixed setup: tone and shaper on, the third component set, output at unity,
// enabled and never bypassed.
struct FixedParameter
{
    int index;
    float raw, normal;
    int step;
};
// Each row holds an index, a raw value, a normalised value and a step, and the rows are written in
// the listed order on every block.
constexpr FixedParameter kFixedParameters[] = {
    { Tube::paramNone, 0.0f, 0.0f, 0 },
    { Tube::paramToneSwitch, 1.0f, 1.0f, 1 },
    { Tube::paramShaperSwitch, 1.0f, 1.0f, 1 },
    { Tube::paramComponentSet, 0.5f, 0.6666667f, 2 },
    { Tube::paramOutputLevel, 0.5f, 0.5f, 50 },
    { Tube::paramEnable, 1.0f, 1.0f, 1 },
    { Tube::paramBypass, 0.0f, 0.0f, 0 },
};

// A 0..1 control as the tube takes it: whole percent steps.
void setPercentStep (Tube& engine, int index, double value)
{
    // Rounds to the nearest whole percent and clamps it to 0..100. Example: 0.374 gives
    // floor(37.9) = 37, so normal is 0.37 and step is 37, while the raw value stays 0.374.
    const int step = std::clamp (static_cast<int> (std::floor (value * kPercentMax + 0.5)), 0, static_cast<int> (kPercentMax));
    engine.setParameter (index, static_cast<float> (value), static_cast<float> (step / kPercentMax), step);
}
} // namespace

void SaturationSlot::prepare (double newSampleRate, int maxBlock)
{
    engine.prepare (newSampleRate, std::max (1, maxBlock));
    tailLength = static_cast<int> (std::ceil (newSampleRate * kTailSeconds)) + kLatency;
}

void SaturationSlot::process (float* left, float* right, int numSamples, const float* values)
{
    guardModuleInput (left, right, numSamples);
    const double drive = heldWithin (values[0] / kPercentMax, 0.0, 1.0);
    const double warmth = heldWithin (values[1] / kPercentMax, 0.0, 1.0);

    // In parameter order, as the tube expects its owner to write them.
    for (const auto& fixed : kFixedParameters)
    {
        // Drive and warmth have no row of their own. Writing them here, just before the output
        // level, keeps the whole write in parameter order.
        if (fixed.index == Tube::paramOutputLevel)
        {
            setPercentStep (engine, Tube::paramWarmth, warmth);
            setPercentStep (engine, Tube::paramDrive, drive);
        }
        engine.setParameter (fixed.index, fixed.raw, fixed.normal, fixed.step);
    }

    run (left, right, numSamples);
}

void SaturationSlot::flush (float* left, float* right, int numSamples)
{
    run (left, right, numSamples);
}

void SaturationSlot::run (float* left, float* right, int numSamples)
{
    // On a mono bus only the left channel is processed; its result is copied to the right so both
    // outputs match.
    if (monoBus)
    {
        engine.processMono (left, numSamples);
        std::copy_n (left, numSamples, right);
    }
    else
    {
        engine.process (left, right, numSamples);
    }
}
} // namespace twv
