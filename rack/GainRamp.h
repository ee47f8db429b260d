#pragma once

namespace twv::gainramp
{
// Scales samples by a linear ramp from start to end over numSamples (sample i by
// start + i * (end - start) / numSamples), the way the framework's buffer gain ramp does: equal
// ends scale by the constant, where 1 leaves the samples alone and 0 clears them.
inline void apply (float* samples, int numSamples, float start, float end) noexcept
{
    if (start == end)
    {
        if (start == 1.0f)
            return;
        for (int i = 0; i < numSamples; ++i)
            samples[i] = start == 0.0f ? 0.0f : samples[i] * start;
        return;
    }

    const float increment = (end - start) / static_cast<float> (numSamples);
    float gain = start;
    for (int i = 0; i < numSamples; ++i)
    {
        samples[i] *= gain;
        gain += increment;
    }
}

// Adds source scaled by the same kind of ramp.
inline void add (float* destination, const float* source, int numSamples, float start, float end) noexcept
{
    if (start == end)
    {
        if (start != 0.0f)
            for (int i = 0; i < numSamples; ++i)
                destination[i] += source[i] * start;
        return;
    }

    const float increment = (end - start) / static_cast<float> (numSamples);
    float gain = start;
    for (int i = 0; i < numSamples; ++i)
    {
        destination[i] += source[i] * gain;
        gain += increment;
    }
}
} // namespace twv::gainramp
