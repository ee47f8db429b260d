#pragma once

// What every port shares: its per-channel xorshift states, the stand-in for near-silent input,
// the floating-point dither of the 32-bit output, and the circle constants as the ports write
// them (the doubles nearest to pi and 2 pi).

#include "airwindows/Effect.h"
#include "core/LastResult.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace ostrel::airwindows::detail
{

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

// A state below this would keep the xorshift sequence near zero for a while.
constexpr std::uint32_t kMinimumDitherState = 16386;
// Input quieter than this is denormal territory once processed: it is replaced by a tiny,
// never-zero value taken from the channel's dither state.
constexpr double kNearSilence = 1.18e-23;
constexpr double kNearSilenceScale = 1.18e-17;
// The 32-bit dither adds noise at the last bit of the output's own exponent.
constexpr double kDitherCentre = 2147483647.0;
constexpr long double kDitherScale = 5.5e-36L;
constexpr int kDitherExponentOffset = 62;

// Draws a start state from the current generator: r x (2^32 - 1) modulo 2^32, i.e. 2^32 - r,
// until the result reaches the minimum (only a draw of 0 falls short).
inline std::uint32_t drawDitherState()
{
    std::uint32_t state = 1;
    while (state < kMinimumDitherState)
        state = static_cast<std::uint32_t>(detail::rand()) * 4294967295u;
    return state;
}

inline void advanceDither(std::uint32_t& state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
}

// The loudest input a port takes: 80 dB above full scale, far beyond any real signal, yet low
// enough that the ports' squares, feedback sums and curvature terms stay finite even in 32-bit
// delay lines. A larger finite sample is held at it.
constexpr double kInputBound = 1.0e4;

// An input sample a port can work with: a non-finite one counts as silence (it would poison
// every filter, phase and delay line it reaches for good), a finite one is held within
// kInputBound. Ordinary signals pass unchanged.
inline double guardInput(double sample)
{
    if (!std::isfinite(sample))
        return 0.0;
    return std::clamp(sample, -kInputBound, kInputBound);
}

// The input as a double after guardInput, near silence replaced by the channel's state (before
// this sample's advance) scaled down.
inline double readInput(double sample, std::uint32_t state)
{
    sample = guardInput(sample);
    if (std::fabs(sample) < kNearSilence)
        return static_cast<double>(state) * kNearSilenceScale;
    return sample;
}

// The exponent std::frexp gives a float (x = m 2^e, 0.5 <= |m| < 1), read from its bits when the
// float is normal; zero, subnormals, infinities and NaN go through std::frexp itself.
inline int frexpExponent(float x)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    const int biased = static_cast<int>((bits >> 23) & 0xffu);
    if (biased != 0 && biased != 0xff)
        return biased - 126;
    int exponent = 0;
    std::frexp(x, &exponent);
    return exponent;
}

// 2^e as a double, exactly std::ldexp (1.0, e), for e in the normal range -1022 to 1023.
inline double powerOfTwo(int e)
{
    const std::uint64_t bits = static_cast<std::uint64_t>(e + 1023) << 52;
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A depth of exactly +0: a finite sine scaled by it, plus it, is +0 again, so the sine need not be
// taken.
inline bool isPositiveZero(double value)
{
    return value == 0.0 && !std::signbit(value);
}

// Ends a sample: the 32-bit path adds the floating-point dither, the 64-bit path only advances
// the state.
template <typename Sample>
inline Sample writeOutput(double sample, std::uint32_t& state)
{
    if constexpr (std::is_same_v<Sample, float>)
    {
        // A float's frexp exponent lies in -148 to 128, so the power of two stays normal.
        const int exponent = frexpExponent(static_cast<float>(sample));
        advanceDither(state);
        const long double noise = static_cast<long double>(static_cast<double>(state) - kDitherCentre)
                                  * kDitherScale
                                  * static_cast<long double>(powerOfTwo(exponent + kDitherExponentOffset));
        sample = static_cast<double>(static_cast<long double>(sample) + noise);
        return static_cast<float>(sample);
    }
    else
    {
        advanceDither(state);
        return sample;
    }
}

} // namespace ostrel::airwindows::detail
