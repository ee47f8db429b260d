#pragma once

// Both channels' 32-bit output dither at once, without the extended-precision arithmetic.
//
// detail::writeOutput adds its noise in long double and rounds three times (to 64, 53 and 24
// bits). The noise never reaches a float's last bit, and every rounding on the way moves the value
// by far less than the step between two floats, so the float it ends on is the float nearest to
// the plain double sum unless that sum lies within a few of its own last bits of the midpoint
// between two floats. writeOutputs takes the double sums of both channels side by side, in two
// lanes, and keeps them when the doubles a safe margin away on either side round to the same
// float: then every value in between does as well, the one the long double path reaches among
// them. Otherwise (about once in millions of samples), for subnormal floats and for output beyond
// the float range, both channels go through writeOutput itself. The floats and the states
// afterwards are the same, bit for bit.

#include "airwindows/PortSupport.h"

#include <cstdint>
#include <type_traits>

#if defined(__SSE2__) || defined(_M_X64)
    #include <emmintrin.h>
    #define OSTREL_QUICK_DITHER_SSE2 1
#else
    #define OSTREL_QUICK_DITHER_SSE2 0
#endif

namespace ostrel::airwindows::detail
{

// How far the double sum may lie from the one rounded through extended precision, relative to
// |sample| + |noise|: the double sum's own rounding, the double noise's (three roundings of its
// factors, the long double noise's one) and the long double path's two roundings of the sum come
// to less than 2^-50; the margin leaves a factor of four.
constexpr double kQuickDitherMargin = 0x1p-48;
constexpr double kDitherScaleAsDouble = static_cast<double>(kDitherScale);

#if OSTREL_QUICK_DITHER_SSE2

namespace quickdither
{
constexpr int kFloatMantissaBits = 23;
constexpr int kFloatExponentMask = 0xff;
constexpr int kFloatMagnitudeMask = 0x7fffffff;
constexpr int kDoubleMantissaBits = 52;
constexpr int kDoubleExponentBias = 1023;
// frexp's exponent of a normal float is its biased exponent less 126; the noise's power of two
// as a double's exponent field is that plus the dither's offset and the double's bias.
constexpr int kNoiseFieldOfBiased = kDitherExponentOffset + kDoubleExponentBias - 126;
// frexp gives a zero the exponent 0.
constexpr int kNoiseFieldOfZero = kDitherExponentOffset + kDoubleExponentBias;
constexpr int kSignBit = static_cast<int>(0x80000000u);
// A state as a signed int after flipping its top bit is the state less 2^31; the dither centre
// is 2^31 - 1, so one more gives state - centre.
constexpr double kCentreFromFlipped = 1.0;
constexpr int kBothLanes = 0x3;
} // namespace quickdither

// The same two floats, and the same two states afterwards, as writeOutput<float> on each channel.
inline void writeFloatOutputs(double left, double right, std::uint32_t& leftState, std::uint32_t& rightState,
                              float& leftOut, float& rightOut)
{
    using namespace quickdither;
    const __m128d samples = _mm_set_pd(right, left);

    // Each channel's float in the two low 32-bit lanes: its exponent, and whether it is an
    // ordinary one (zero or normal; subnormals and non-finite floats go the long way).
    const __m128i floatBits = _mm_castps_si128(_mm_cvtpd_ps(samples));
    const __m128i zero = _mm_setzero_si128();
    const __m128i isZero = _mm_cmpeq_epi32(_mm_and_si128(floatBits, _mm_set1_epi32(kFloatMagnitudeMask)), zero);
    const __m128i biased = _mm_and_si128(_mm_srli_epi32(floatBits, kFloatMantissaBits), _mm_set1_epi32(kFloatExponentMask));
    const __m128i special =
        _mm_or_si128(_mm_cmpeq_epi32(biased, zero), _mm_cmpeq_epi32(biased, _mm_set1_epi32(kFloatExponentMask)));
    const __m128i ordinary = _mm_or_si128(isZero, _mm_andnot_si128(special, _mm_set1_epi32(-1)));
    const __m128i field = _mm_or_si128(_mm_and_si128(isZero, _mm_set1_epi32(kNoiseFieldOfZero)),
                                       _mm_andnot_si128(isZero, _mm_add_epi32(biased, _mm_set1_epi32(kNoiseFieldOfBiased))));
    const __m128d noiseScale = _mm_castsi128_pd(_mm_slli_epi64(_mm_unpacklo_epi32(field, zero), kDoubleMantissaBits));

    // The states step on where they live: sent through the lanes and back, each step would wait
    // for the last.
    std::uint32_t nextLeftState = leftState;
    std::uint32_t nextRightState = rightState;
    advanceDither(nextLeftState);
    advanceDither(nextRightState);
    const __m128i states = _mm_set_epi32(0, 0, static_cast<int>(nextRightState), static_cast<int>(nextLeftState));
    const __m128d fromCentre =
        _mm_add_pd(_mm_cvtepi32_pd(_mm_xor_si128(states, _mm_set1_epi32(kSignBit))), _mm_set1_pd(kCentreFromFlipped));

    const __m128d noise = _mm_mul_pd(_mm_mul_pd(fromCentre, _mm_set1_pd(kDitherScaleAsDouble)), noiseScale);
    const __m128d sums = _mm_add_pd(samples, noise);
    const __m128d signMask = _mm_set1_pd(-0.0);
    const __m128d margin = _mm_mul_pd(_mm_add_pd(_mm_andnot_pd(signMask, samples), _mm_andnot_pd(signMask, noise)),
                                      _mm_set1_pd(kQuickDitherMargin));
    const __m128 below = _mm_cvtpd_ps(_mm_sub_pd(sums, margin));
    const __m128 above = _mm_cvtpd_ps(_mm_add_pd(sums, margin));
    // The same float, sign included, on both sides of each sum.
    const __m128i settled = _mm_and_si128(_mm_cmpeq_epi32(_mm_castps_si128(below), _mm_castps_si128(above)), ordinary);

    if ((_mm_movemask_ps(_mm_castsi128_ps(settled)) & kBothLanes) == kBothLanes)
    {
        leftOut = _mm_cvtss_f32(above);
        rightOut = _mm_cvtss_f32(_mm_shuffle_ps(above, above, _MM_SHUFFLE(1, 1, 1, 1)));
        leftState = nextLeftState;
        rightState = nextRightState;
        return;
    }
    leftOut = writeOutput<float>(left, leftState);
    rightOut = writeOutput<float>(right, rightState);
}

#else

inline void writeFloatOutputs(double left, double right, std::uint32_t& leftState, std::uint32_t& rightState,
                              float& leftOut, float& rightOut)
{
    leftOut = writeOutput<float>(left, leftState);
    rightOut = writeOutput<float>(right, rightState);
}

#endif

// writeOutput on both channels, the 32-bit ones side by side.
template <typename Sample>
inline void writeOutputs(double left, double right, std::uint32_t& leftState, std::uint32_t& rightState, Sample& leftOut,
                         Sample& rightOut)
{
    if constexpr (std::is_same_v<Sample, float>)
    {
        writeFloatOutputs(left, right, leftState, rightState, leftOut, rightOut);
    }
    else
    {
        leftOut = writeOutput<Sample>(left, leftState);
        rightOut = writeOutput<Sample>(right, rightState);
    }
}

} // namespace ostrel::airwindows::detail
