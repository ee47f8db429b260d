/*
 * Fades the inner chain in and out with a per-sample weight that moves linearly between 0 and 1
 * over kRampMs. setBypassed only sets the target and the increment, and process applies them.
 * While a fade runs, the inner chain works on scratch copies. Otherwise it runs in place on the
 * live buffers, or not at all when bypassed.
 */
#include "SoftBypass.h"

#include <algorithm>
#include <cmath>

namespace spoolwyn::net
{

void SoftBypass::prepare(double rate)
{
    sampleRate = rate;
    if (rate > 0.0)
    {
        // Example: at 48000 Hz, 20 ms gives 960 samples and a step scale of 1/960.
        rampLength = static_cast<std::int32_t>(std::lround(kRampMs / (1000.0 / rate)));
        mixStepScale = rampLength != 0 ? 1.0f / static_cast<float>(rampLength) : 0.0f;
    }
    else
    {
        rampLength = 0;
        mixStepScale = 0.0f;
    }
    mixCurrent = mixTarget = bypassed ? 0.0f : 1.0f;
    mixIncrement = 0.0f;
    rampRemaining = 0;
    inner.prepare(rate);
}

void SoftBypass::reset()
{
    rampRemaining = 0;
    mixCurrent = mixTarget;
    mixIncrement = 0.0f;
    inner.reset();
}

void SoftBypass::reserve(int maxBlock)
{
    if (static_cast<int>(weights.size()) < maxBlock)
        growScratch(maxBlock);
    inner.reserve(maxBlock);
}

void SoftBypass::growScratch(int numSamples)
{
    const auto size = static_cast<std::size_t>(numSamples);
    weights.resize(size);
    wetLeft.resize(size);
    wetRight.resize(size);
}

void SoftBypass::setBypassed(bool shouldBeBypassed)
{
    if (bypassed == shouldBeBypassed)
        return;

    bypassed = shouldBeBypassed;
    mixTarget = shouldBeBypassed ? 0.0f : 1.0f;
    if (rampLength != 0)
    {
        // A reversal in the middle of a fade covers the remaining distance over a full rampLength,
        // so it moves more slowly than a fade that starts from an end.
        mixIncrement = (mixTarget - mixCurrent) * mixStepScale;
        rampRemaining = rampLength;
    }
    else
    {
        mixCurrent = mixTarget;
        mixIncrement = 0.0f;
        rampRemaining = 0;
    }
}

void SoftBypass::process(float* left, float* right, int numSamples)
{
    if (rampRemaining > 0)
    {
        // Only grows when a block is longer than the one reserved in prepare.
        if (static_cast<int>(weights.size()) < numSamples)
            growScratch(numSamples);

        for (int i = 0; i < numSamples; ++i)
        {
            // The clamp stops float drift in the summed steps from pushing the weight past 0 or 1.
            const float w = std::clamp(mixCurrent, 0.0f, 1.0f);
            weights[static_cast<std::size_t>(i)] = w;
            if (rampRemaining > 0)
            {
                mixCurrent += mixIncrement;
                --rampRemaining;
            }
            wetLeft[static_cast<std::size_t>(i)] = left[i] * w;
            wetRight[static_cast<std::size_t>(i)] = right[i] * w;
        }

        inner.process(wetLeft.data(), wetRight.data(), numSamples);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto j = static_cast<std::size_t>(i);
            const float w = weights[j];
            // The wet path is weighted on its way into the inner chain and again here, while the
            // dry input takes 1 - w.
            left[i] = wetLeft[j] * w + left[i] * (1.0f - w);
            right[i] = wetRight[j] * w + right[i] * (1.0f - w);
        }
        return;
    }

    if (! bypassed)
        inner.process(left, right, numSamples);
}

} // namespace spoolwyn::net
