#include "QuentaEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
constexpr double kPi = 3.141592653589793;
// Cycle time: 10..1000 ms of knob travel mapped onto 0.22..1.0 s.
constexpr double kPeriodScaleMs = 990.0;
constexpr double kPeriodOffsetMs = 10.0;
constexpr double kCycleSpanSeconds = 0.78;
constexpr double kShortestCycleSeconds = 0.22;
// Output gain: -12..+12 dB across the level range.
constexpr double kOutputSpanDb = 24.0;
constexpr double kOutputOffsetDb = 12.0;
// Gate smoother time in ms: smoothness x 499 + 1 (250 ms, 4 Hz, at 0.499).
constexpr double kSmoothnessSpanMs = 499.0;
constexpr double kMsToS = 0.001;
// The gain smoother is a one-pole low-pass at 100 Hz.
constexpr double kGainSmootherSeconds = 0.01;

// A smoother state whose upper 32 bits, sign aside, are zero is far below any
// audible level; flushing it keeps the long fade-outs out of denormals.
double flushTiny (double v)
{
    std::uint64_t bits;
    std::memcpy (&bits, &v, sizeof bits);
    return ((bits >> 32) & 0x7fffffffu) == 0 ? 0.0 : v;
}
} // namespace

double QuentaEngine::cycleSeconds() const
{
    return ((period * kPeriodScaleMs + kPeriodOffsetMs) - kPeriodOffsetMs) / kPeriodScaleMs * kCycleSpanSeconds
           + kShortestCycleSeconds;
}

double QuentaEngine::outputGain() const
{
    return std::pow (10.0, (outputLevel * kOutputSpanDb - kOutputOffsetDb) / 20.0);
}

double QuentaEngine::restartGateSmooth() const
{
    return gate / (smoothness * kSmoothnessSpanMs + 1.0);
}

void QuentaEngine::process (juce::AudioBuffer<float>& buffer)
{
    process (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples());
}

void QuentaEngine::process (float* const* channels, int numChannels, int numSamples)
{
    if (bypass || numSamples <= 0 || numChannels <= 0)
        return;

    const double cycle = cycleSeconds();
    const double gain = outputGain();

    phase += numSamples / sampleRate;
    if (phase >= cycle)
    {
        phase -= cycle - kClosedSeconds;
        gate = 1.0;
    }

    if (phase >= cycle - kClosedSeconds)
    {
        if (! on)
        {
            gate = 0.0;
            return;
        }
        gate = floor;
    }
    else if (! on)
    {
        gate = 0.0;
        return;
    }

    const double gatePole = std::exp (-2.0 * kPi / (sampleRate * (smoothness * kSmoothnessSpanMs + 1.0) * kMsToS));
    const double gainPole = std::exp (-2.0 * kPi / (sampleRate * kGainSmootherSeconds));

    auto advance = [&] {
        gateSmooth = flushTiny (gateSmooth * gatePole + gate * (1.0 - gatePole));
        gainSmooth = flushTiny (gainSmooth * gainPole + gain * (1.0 - gainPole));
        return gateSmooth * gainSmooth;
    };

    float* left = channels[0];
    float* right = numChannels > 1 ? channels[1] : nullptr;
    for (int i = 0; i < numSamples; ++i)
    {
        // The smoothers advance twice per frame, once per channel, in mono too.
        left[i] = static_cast<float> (left[i] * advance());
        const double rightGain = advance();
        if (right != nullptr)
            right[i] = static_cast<float> (right[i] * rightGain);
    }
}
