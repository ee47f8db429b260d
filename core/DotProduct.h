#pragma once

// Dot products of the FIR filters and resamplers: weights against one or two channels of history.
// Eight independent partial sums keep them fast without letting the compiler reassociate
// additions (no fast-math); a result differs from a plain running sum only by float rounding.

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#define OSTDSP_DOT_SSE 1
#include <emmintrin.h>
#else
#define OSTDSP_DOT_SSE 0
#endif

// Processors with AVX run two stereo dot products at once in eight-lane registers; the build
// itself targets SSE2 only, so the AVX code is compiled for that target alone and chosen while
// the program runs.
#if OSTDSP_DOT_SSE && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define OSTDSP_DOT_AVX 1
#include <immintrin.h>
#else
#define OSTDSP_DOT_AVX 0
#endif

namespace ostdsp
{

#if OSTDSP_DOT_SSE
inline float sumOfLanes (__m128 a, __m128 b) noexcept
{
    const __m128 four = _mm_add_ps (a, b);
    const __m128 two = _mm_add_ps (four, _mm_movehl_ps (four, four));
    return _mm_cvtss_f32 (_mm_add_ss (two, _mm_shuffle_ps (two, two, 1)));
}
#else
inline float sumOfLanes (const float* s) noexcept
{
    const float a = s[0] + s[4], b = s[1] + s[5], c = s[2] + s[6], d = s[3] + s[7];
    return (a + c) + (b + d);
}
#endif

/** Σ weights[m] x samples[m] over count samples, any count: groups of eight side by side, the
    rest one by one. */
inline float dot (const float* weights, const float* samples, int count) noexcept
{
    const int grouped = count - count % 8;
#if OSTDSP_DOT_SSE
    __m128 sumA = _mm_setzero_ps(), sumB = _mm_setzero_ps();
    for (int m = 0; m < grouped; m += 8)
    {
        sumA = _mm_add_ps (sumA, _mm_mul_ps (_mm_loadu_ps (weights + m), _mm_loadu_ps (samples + m)));
        sumB = _mm_add_ps (sumB, _mm_mul_ps (_mm_loadu_ps (weights + m + 4), _mm_loadu_ps (samples + m + 4)));
    }
    float sum = sumOfLanes (sumA, sumB);
#else
    float lanes[8] = {};
    for (int m = 0; m < grouped; m += 8)
        for (int lane = 0; lane < 8; ++lane)
            lanes[lane] += weights[m + lane] * samples[m + lane];
    float sum = sumOfLanes (lanes);
#endif
    for (int m = grouped; m < count; ++m)
        sum += weights[m] * samples[m];
    return sum;
}

/** Σ weights[m] x left[m] and Σ weights[m] x right[m] over count samples, count a multiple of 8. */
inline void dotStereo (const float* weights, const float* left, const float* right, int count,
                       float& outLeft, float& outRight) noexcept
{
#if OSTDSP_DOT_SSE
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

    outLeft = sumOfLanes (sumLeftA, sumLeftB);
    outRight = sumOfLanes (sumRightA, sumRightB);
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

    outLeft = sumOfLanes (sumLeft);
    outRight = sumOfLanes (sumRight);
#endif
}

#if OSTDSP_DOT_AVX
/** Whether this processor runs AVX instructions; found once, when the program loads. */
inline const bool hasAvx = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx") != 0;
}();

/** dotStereo for two sets at once in AVX registers: each 8-lane sum holds dotStereo's two
    4-lane sums side by side (lanes 0..3 its first, 4..7 its second) and takes the same products
    in the same order, so each result has the bits dotStereo gives it. */
__attribute__ ((target ("avx"))) inline void dotStereoTwiceAvx (const float* weightsA, const float* leftA,
                                                                const float* rightA, const float* weightsB,
                                                                const float* leftB, const float* rightB, int count,
                                                                float* results) noexcept
{
    __m256 sumLeftA = _mm256_setzero_ps(), sumRightA = _mm256_setzero_ps();
    __m256 sumLeftB = _mm256_setzero_ps(), sumRightB = _mm256_setzero_ps();
    for (int m = 0; m < count; m += 8)
    {
        const __m256 weightA = _mm256_loadu_ps (weightsA + m);
        const __m256 weightB = _mm256_loadu_ps (weightsB + m);
        sumLeftA = _mm256_add_ps (sumLeftA, _mm256_mul_ps (weightA, _mm256_loadu_ps (leftA + m)));
        sumRightA = _mm256_add_ps (sumRightA, _mm256_mul_ps (weightA, _mm256_loadu_ps (rightA + m)));
        sumLeftB = _mm256_add_ps (sumLeftB, _mm256_mul_ps (weightB, _mm256_loadu_ps (leftB + m)));
        sumRightB = _mm256_add_ps (sumRightB, _mm256_mul_ps (weightB, _mm256_loadu_ps (rightB + m)));
    }
    const __m256 sums[] = { sumLeftA, sumRightA, sumLeftB, sumRightB };
    for (int k = 0; k < 4; ++k)
        results[k] = sumOfLanes (_mm256_castps256_ps128 (sums[k]), _mm256_extractf128_ps (sums[k], 1));
}
#endif

/** Two independent dotStereo calls, count a multiple of 8: results holds the left and right sums
    of the first set, then of the second, with the bits dotStereo gives each. */
inline void dotStereoTwice (const float* weightsA, const float* leftA, const float* rightA, const float* weightsB,
                            const float* leftB, const float* rightB, int count, float* results) noexcept
{
#if OSTDSP_DOT_AVX
    if (hasAvx)
    {
        dotStereoTwiceAvx (weightsA, leftA, rightA, weightsB, leftB, rightB, count, results);
        return;
    }
#endif
    dotStereo (weightsA, leftA, rightA, count, results[0], results[1]);
    dotStereo (weightsB, leftB, rightB, count, results[2], results[3]);
}

} // namespace ostdsp
