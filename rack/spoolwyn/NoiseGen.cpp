/*
 * Adds hum and hiss to both channels alike. The hum is a sine whose level and phase step glide
 * along linear ramps. The hiss is white noise from a 48-bit linear congruential generator, scaled
 * by its own ramp. prepare must run first so the ramp lengths and the phase step match the sample
 * rate; setLevel then starts glides that addTo advances one step per sample.
 */
#include "SpoolwynEngine.h"

#include <cmath>

namespace spoolwyn
{
namespace
{
    constexpr double kTwoPi = 6.28318530717958647692;

    // The 48-bit linear congruential generator of drand48.
    constexpr std::uint64_t kLcgMultiplier = 0x5DEECE66DULL;
    constexpr std::uint64_t kLcgIncrement = 11;
    constexpr std::uint64_t kLcgMask = (std::uint64_t { 1 } << 48) - 1;
    constexpr int kLcgDiscardedBits = 16;
    constexpr std::uint64_t kLow32 = 0xFFFFFFFFULL;
    constexpr float kTwoToMinus32 = 2.3283064365386963e-10f;
    // A draw that rounds up to exactly 1 is kept inside the open range.
    constexpr float kJustBelowOne = 0.99999976f;
} // namespace

template <typename T>
T SpoolwynEngine::NoiseGen::Ramp<T>::advance()
{
    if (remaining > 0)
    {
        --remaining;
        // The last step lands exactly on target, so rounding in the summed steps never leaves the
        // value short.
        current = remaining == 0 ? target : current + step;
        return current;
    }
    current = target;
    return current;
}

template <typename T>
void SpoolwynEngine::NoiseGen::Ramp<T>::glideTo(T value)
{
    if (target == value)
        return;
    target = value;
    if (length > 0)
    {
        remaining = length;
        // Example: a glide from 0 to 1 over 4800 samples steps by 1/4800 per sample. A call
        // repeating the current target leaves a running glide untouched.
        step = (target - current) / static_cast<T>(length);
    }
    else
    {
        current = target;
        remaining = 0;
    }
}

template <typename T>
void SpoolwynEngine::NoiseGen::Ramp<T>::jumpToTarget()
{
    current = target;
    step = T {};
    remaining = 0;
}

template struct SpoolwynEngine::NoiseGen::Ramp<float>;
template struct SpoolwynEngine::NoiseGen::Ramp<double>;

void SpoolwynEngine::NoiseGen::prepare(double rate)
{
    sampleRate = rate;
    hum.length = static_cast<std::int32_t>(std::floor(kHumRampSeconds * rate));
    hum.jumpToTarget();
    hiss.length = static_cast<std::int32_t>(std::floor(kHissRampSeconds * rate));
    hiss.jumpToTarget();
    increment.length = static_cast<std::int32_t>(std::floor(kIncrementRampSeconds * rate));
    // Example: a 60 Hz hum at 48000 Hz advances the phase by about 0.00785 radians per sample.
    increment.target = kTwoPi * static_cast<double>(humFrequency) / rate;
    increment.jumpToTarget();
}

void SpoolwynEngine::NoiseGen::setLevel(float level)
{
    hum.glideTo(level);
    hiss.glideTo(level);
}

void SpoolwynEngine::NoiseGen::addTo(float* left, float* right, int numSamples)
{
    // Silent and settled: the usual case costs nothing.
    if (hum.remaining == 0 && hum.target == 0.0f && hiss.remaining == 0 && hiss.target == 0.0f)
        return;

    double p = phase;
    std::uint64_t s = state;
    for (int i = 0; i < numSamples; ++i)
    {
        const double sine = std::sin(p);
        const float humLevel = hum.advance();
        const double phaseStep = increment.advance();
        const float hissLevel = hiss.advance();

        s = s * kLcgMultiplier + kLcgIncrement;
        // Bits 16 to 47 of the state give a 32-bit draw scaled into 0..1. The float conversion can
        // round the largest draws up to exactly 1.
        const float r = static_cast<float>((s >> kLcgDiscardedBits) & kLow32) * kTwoToMinus32;
        const float white = r == 1.0f ? kJustBelowOne : 2.0f * r - 1.0f;

        const float out = white * hissLevel + humLevel * static_cast<float>(sine);
        left[i] += out;
        right[i] += out;

        // Masking after the draw is enough: the low 48 bits of a 64-bit product and sum never
        // depend on the bits above them.
        s &= kLcgMask;
        p += phaseStep;
    }
    phase = p;
    state = s;
}

} // namespace spoolwyn
