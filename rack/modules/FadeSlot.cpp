#include "FadeSlot.h"

#include "rack/GainRamp.h"

#include <cmath>

namespace twv
{
namespace
{
// The fade knob reaches just below this level; at or below it the fade is silence.
constexpr float kFadeSilenceDb = -60.0f;
} // namespace

void FadeSlot::prepare (double newSampleRate, int maxBlock)
{
    juce::ignoreUnused (newSampleRate, maxBlock);
    gain = 1.0f;
}

void FadeSlot::process (float* left, float* right, int numSamples, const float* values)
{
    guardModuleInput (left, right, numSamples);
    const float target = values[0] > kFadeSilenceDb ? std::pow (10.0f, values[0] / 20.0f) : 0.0f;
    gainramp::apply (left, numSamples, gain, target);
    gainramp::apply (right, numSamples, gain, target);
    gain = target;
}
} // namespace twv
