/*
 * Runs the framework's state-variable TPT filter on a stereo pair in place. Each setter stores its
 * value and recomputes the coefficients g, R2 and h at once. Prepare takes the sample rate and
 * clears the two state pairs. process picks a per-type instantiation of run, which carries each
 * channel's states from sample to sample and across blocks, and then snaps tiny states to zero.
 */
#include "StereoSvf.h"

#include <cmath>

namespace twv
{
void StereoSvf::setCutoffFrequency (float newCutoffHz) noexcept
{
    cutoffFrequency = newCutoffHz;
    // Calling a setter before prepare uses the default 44100 Hz rate; prepare recomputes the
    // coefficients at the real rate.
    update();
}

void StereoSvf::setResonance (float newResonance) noexcept
{
    resonance = newResonance;
    update();
}

void StereoSvf::prepare (const juce::dsp::ProcessSpec& setup) noexcept
{
    sampleRate = setup.sampleRate;
    // The states are cleared first, and update then uses the new rate.
    reset();
    update();
}

void StereoSvf::reset() noexcept
{
    s1.fill (0.0f);
    s2.fill (0.0f);
}

void StereoSvf::update() noexcept
{
    // g is the prewarped gain: 1000 Hz at 48 kHz gives tan(0.0654) ≈ 0.0655. The default resonance
    // of 1 / sqrt 2 gives R2 ≈ 1.414, and h normalises the loop.
    g = static_cast<float> (std::tan (juce::MathConstants<double>::pi * cutoffFrequency / sampleRate));
    R2 = static_cast<float> (1.0 / resonance);
    h = static_cast<float> (1.0 / (1.0 + R2 * g + g * g));
}

template <StereoSvf::Type kType>
void StereoSvf::run (float* left, float* right, int numSamples) noexcept
{
    float* channels[kChannels] = { left, right };
    for (int i = 0; i < numSamples; ++i)
    {
        for (size_t channel = 0; channel < kChannels; ++channel)
        {
            float& ls1 = s1[channel];
            float& ls2 = s2[channel];
            const float input = channels[channel][i];
            // High-pass is solved from the input and both states; band-pass and low-pass follow
            // from it, and each state takes its trapezoidal update.
            const float yHP = h * (input - ls1 * (g + R2) - ls2);
            const float yBP = yHP * g + ls1;
            ls1 = yHP * g + yBP;
            const float yLP = yBP * g + ls2;
            ls2 = yBP * g + yLP;
            // The output type is chosen at compile time, so the sample loop has no branch.
            if constexpr (kType == Type::highpass)
                channels[channel][i] = yHP;
            else if constexpr (kType == Type::bandpass)
                channels[channel][i] = yBP;
            else
                channels[channel][i] = yLP;
        }
    }
}

void StereoSvf::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    auto& block = context.getOutputBlock();
    jassert (block.getNumChannels() == kChannels);
    // When bypassed, the states are neither advanced nor snapped.
    if (context.isBypassed)
        return; // in place, the input is the output already

    float* left = block.getChannelPointer (0);
    float* right = block.getChannelPointer (1);
    const auto numSamples = static_cast<int> (block.getNumSamples());
    switch (type)
    {
        case Type::highpass: run<Type::highpass> (left, right, numSamples); break;
        case Type::bandpass: run<Type::bandpass> (left, right, numSamples); break;
        // Any type besides highpass and bandpass runs as lowpass.
        case Type::lowpass:
        default: run<Type::lowpass> (left, right, numSamples); break;
    }

    // After each block, states too small to matter are zeroed so they don't linger in the
    // feedback.
    for (auto* states : { &s1, &s2 })
        for (auto& state : *states)
            juce::dsp::util::snapToZero (state);
}
} // namespace twv
