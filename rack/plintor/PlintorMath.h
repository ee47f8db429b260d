#pragma once

#include <cstdint>
#include <cstring>

// Constants and fast approximations of the maximiser engine. The approximations are not
// stand-ins for library calls: their small errors are part of the engine's output level
// (a signal that needs no gain reduction leaves the engine about 0.029 dB lower), so they are
// evaluated exactly as written here, in single precision.
namespace plintor
{
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kFourPiSq = 39.47841760435743;
constexpr double kOne = 1.0;

inline std::uint32_t bitsOf (float x) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}

inline float floatOf (std::uint32_t bits) noexcept
{
    float x;
    std::memcpy (&x, &bits, sizeof x);
    return x;
}

// Inverse square root of a positive x: the classic bit-pattern first guess and one Newton
// step. For x = 1 it gives 0.99830717, which is why the limiter's unity gain sits below 1.
inline float fastInverseSqrt (float x) noexcept
{
    constexpr std::uint32_t kMagic = 0x5F3759DF;
    const float guess = floatOf (kMagic - (bitsOf (x) >> 1));
    return ((x * -0.5f) * guess * guess + 1.5f) * guess;
}

// Natural logarithm of a positive, finite x from its exponent field and a quadratic in the
// mantissa m (1 <= m < 2).
inline float fastLog (float x) noexcept
{
    constexpr std::uint32_t kExponentMask = 0x7F800000u;
    constexpr std::uint32_t kExponentOfOne = 0x3F800000u;
    constexpr int kExponentBias = 128; // one more than the float bias, folded into the quadratic
    const std::uint32_t bits = bitsOf (x);
    const int exponent = static_cast<int> ((bits & kExponentMask) >> 23) - kExponentBias;
    const float mantissa = floatOf ((bits & ~kExponentMask) | kExponentOfOne);
    return ((-0.33333334f * mantissa + 2.0f) * mantissa + static_cast<float> (exponent) - 0.6666667f) * 0.6931472f;
}

// 2^d for d <= 0: the integer part goes into the exponent field, the fraction through a cubic.
// Powers below the smallest normal float come out as 0 (the exponent field cannot hold them).
inline float fastPow2 (float d) noexcept
{
    constexpr int kFloatBias = 127;
    constexpr int kSmallestExponent = -126;
    constexpr float kAlmostOne = 0.99999994f;
    const float shifted = d - kAlmostOne;
    if (! (shifted > static_cast<float> (kSmallestExponent - 1)))
        return 0.0f;
    const int whole = static_cast<int> (shifted);
    const float fraction = d - static_cast<float> (whole);
    const float cubic = ((0.05550411f * fraction + 0.2402265f) * fraction + 0.6931472f) * fraction + 1.0f;
    return floatOf (static_cast<std::uint32_t> (whole + kFloatBias) << 23) * cubic;
}
} // namespace plintor
