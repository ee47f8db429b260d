#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

namespace twv
{
// The framework's state-variable filter (topology-preserving form) for a stereo pair, sample for
// sample: the same coefficients, the same operations in the same order, the same snapping of
// tiny states to zero after each block. The framework runs each sample through a call it cannot
// inline; here the two channels run side by side in one loop the compiler sees whole.
class StereoSvf
{
public:
    using Type = juce::dsp::StateVariableTPTFilterType;

    void setType (Type newType) noexcept { type = newType; }
    void setCutoffFrequency (float newCutoffHz) noexcept;
    void setResonance (float newResonance) noexcept;

    void prepare (const juce::dsp::ProcessSpec& setup) noexcept;
    void reset() noexcept;

    // Runs the two channels of the context in place.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

private:
    static constexpr int kChannels = 2;

    void update() noexcept;
    template <Type kType>
    void run (float* left, float* right, int numSamples) noexcept;

    float g = 0.0f, h = 0.0f, R2 = 0.0f;
    std::array<float, kChannels> s1 {}, s2 {};
    double sampleRate = 44100.0;
    Type type = Type::lowpass;
    float cutoffFrequency = 1000.0f;
    float resonance = static_cast<float> (1.0 / std::sqrt (2.0));
};
} // namespace twv
