#include "GainNode.h"

#include <cmath>

namespace spoolwyn::net
{

void GainNode::prepare(double rate)
{
    sampleRate = rate;
    if (rate > 0.0)
    {
        rampLength = static_cast<std::int32_t>(std::lround(rampMs / (1000.0 / rate)));
        stepScale = rampLength != 0 ? 1.0f / static_cast<float>(rampLength) : 0.0f;
    }
}

void GainNode::startRamp()
{
    if (rampLength != 0)
    {
        step = (target - current) * stepScale;
        rampRemaining = rampLength;
    }
    else
    {
        current = target;
        step = 0.0f;
        rampRemaining = 0;
    }
}

void GainNode::setGain(double newGain)
{
    gain = newGain;
    target = static_cast<float>(newGain);
    startRamp();
    resetGain = newGain;
}

void GainNode::reset()
{
    if (sampleRate == 0.0)
        return;
    current = static_cast<float>(resetGain);
    target = static_cast<float>(gain);
    startRamp();
}

void GainNode::process(float* left, float* right, int numSamples)
{
    int i = 0;
    // Ramp sample by sample; the last ramp step lands exactly on the target so
    // that float rounding in the steps never leaves a lasting gain error.
    for (; i < numSamples && rampRemaining > 0; ++i)
    {
        left[i] *= current;
        right[i] *= current;
        --rampRemaining;
        current = rampRemaining > 0 ? current + step : target;
    }

    for (; i < numSamples; ++i)
    {
        left[i] *= current;
        right[i] *= current;
    }
}

} // namespace spoolwyn::net
