#pragma once

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#define OSTDSP_STEREO_DOT_SSE 1
#include <emmintrin.h>
#else
#define OSTDSP_STEREO_DOT_SSE 0
#endif

namespace ostdsp
{

/** Σ weights[m] x left[m] and Σ weights[m] x right[m] over count samples, count a multiple of 8.
    Eight independent partial sums per channel keep the converters fast without letting the
    compiler reassociate additions (no fast-math); the result differs from a plain running sum only
    by float rounding. */
inline void dotStereo (const float* weights, const float* left, const float* right, int count,
                       float& outLeft, float& outRight) noexcept
{
#if OSTDSP_STEREO_DOT_SSE
    __m128 sumLeftA = _mm_setzero_ps(), sumLeftB = _mm_setzero_ps();
    __m128 sumRightA = _mm_setzero_ps(), sumRightB = _mm_setzero_ps();

    for (int m = 0; m < count; m += 8)
    {
        const __m128 weightA = _mm_loadu_ps (weights + m);
        const __m128 weightB = _mm_loadu_ps (weights + m + 4);
        sumLeftA = _mm_add_ps (sumLeftA, _mm_mul_ps (weightA, _mm_loadu_ps (left + m)));
        sumLeftB = _mm_add_ps (sumLeftB, _mm_mul_ps (weightB, _mm_loadu_ps (left + m + 4)));
        sumRightA = _mm_add_ps (sumRightA, _mm_mul_ps (weightA, _mm_loadu_ps (right + m)));
        sumRightB = _mm_add_ps (sumRightB, _mm_mul_ps (weightB, _mm_loadu_ps (right + m + 4)));
    }

    const auto total = [] (__m128 a, __m128 b)
    {
        const __m128 four = _mm_add_ps (a, b);
        const __m128 two = _mm_add_ps (four, _mm_movehl_ps (four, four));
        return _mm_cvtss_f32 (_mm_add_ss (two, _mm_shuffle_ps (two, two, 1)));
    };
    outLeft = total (sumLeftA, sumLeftB);
    outRight = total (sumRightA, sumRightB);
#else
    constexpr int kLanes = 8;
    float sumLeft[kLanes] = {};
    float sumRight[kLanes] = {};

    for (int m = 0; m < count; m += kLanes)
    {
        for (int lane = 0; lane < kLanes; ++lane)
        {
            sumLeft[lane] += weights[m + lane] * left[m + lane];
            sumRight[lane] += weights[m + lane] * right[m + lane];
        }
    }

    const auto total = [] (const float* s)
    {
        const float a = s[0] + s[4], b = s[1] + s[5], c = s[2] + s[6], d = s[3] + s[7];
        return (a + c) + (b + d);
    };
    outLeft = total (sumLeft);
    outRight = total (sumRight);
#endif
}

} // namespace ostdsp
