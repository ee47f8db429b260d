/*
 * Builds a per-sample gain from three one-pole followers that track the larger absolute value of
 * the two channels. computeCoefficients must run whenever sampleRate changes; prepareToPlay also
 * zeroes the envelopes and the guard. The fast/slow root ratio raised to attack/100 lifts onsets,
 * and the long/slow root ratio raised to sustain/50 lifts held parts. Both ratios are floored at
 * 1, so the gain before output is never below 1.
 */
#include "ZIRPAEngine.h"

#include <cmath>

namespace
{
// Follower speeds in radians per second: slow body, fast onset and long sustain envelopes.
constexpr double kSlowRate = 30.0;
constexpr double kFastRate = 1250.0;
constexpr double kLongRate = 3.0;
constexpr double kAttackScale = 100.0;
constexpr double kSustainScale = 50.0;
} // namespace

void ZIRPAEngine::computeCoefficients()
{
    // Each pole is negative, so subtracting pole times the envelope adds it back with a positive
    // weight, and pole and gain together give unity at DC. At 48000 Hz the slow coefficient is
    // exp(-0.000625), about 0.999375, with a gain of 0.000625.
    slowPole = -std::exp (-kSlowRate / sampleRate);
    slowGain = 1.0 - std::exp (-kSlowRate / sampleRate);
    fastPole = -std::exp (-kFastRate / sampleRate);
    fastGain = 1.0 - std::exp (-kFastRate / sampleRate);
    longPole = -std::exp (-kLongRate / sampleRate);
    longGain = 1.0 - std::exp (-kLongRate / sampleRate);
}

void ZIRPAEngine::prepareToPlay (double newSampleRate, int)
{
    sampleRate = newSampleRate;
    computeCoefficients();
    slowEnv = fastEnv = longEnv = 0.0;
    offset = kDenormalGuard;
}

void ZIRPAEngine::process (juce::AudioBuffer<float>& buffer)
{
    const int numSamples = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();
    if (numSamples == 0 || channels == 0)
        return;
    auto* left = buffer.getWritePointer (0);
    auto* right = channels > 1 ? buffer.getWritePointer (1) : nullptr;

    for (int i = 0; i < numSamples; ++i)
    {
        const double d = offset;
        // The flipped value is used on output, so each sample leaves as (input - d) * gain + d.
        offset = -offset;
        const double l = static_cast<double> (left[i]) - d;
        const double r = right != nullptr ? static_cast<double> (right[i]) - d : l;
        const double x = std::max (std::abs (l), std::abs (r));

        slowEnv = slowGain * x - slowPole * slowEnv;
        fastEnv = fastGain * x - fastPole * fastEnv;
        longEnv = longGain * x - longPole * longEnv;

        // On silent input the guard keeps x non-zero, which keeps slowEnv off zero.
        const double s = std::sqrt (slowEnv);
        const double a = std::max (1.0, std::sqrt (fastEnv) / s);
        const double b = std::max (1.0, std::sqrt (longEnv) / s);
        // exp(log(a) * k) equals a to the power k, so at attack 100 the first factor is just a.
        const double gain = std::exp (std::log (a) * attack / kAttackScale) * std::exp (std::log (b) * sustain / kSustainScale);

        left[i] = static_cast<float> ((l * gain - offset) * output);
        if (right != nullptr)
            right[i] = static_cast<float> ((r * gain - offset) * output);
    }
}
