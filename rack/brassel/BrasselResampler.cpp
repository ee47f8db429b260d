#include "BrasselResampler.h"

#include "core/DotProduct.h"

#if OSTDSP_DOT_SSE
#define BRASSEL_UPSAMPLER_SSE 1
#else
#define BRASSEL_UPSAMPLER_SSE 0
#endif

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace brassel
{
namespace
{
// Pass band edge: 8/9 of the host Nyquist, in radians per oversampled sample
// before dividing by K (2.792526803190927 = 8 pi / 9).
constexpr double kPassbandAngle = 2.792526803190927;
constexpr double kSincFloor = 1e-14;
// Hamming window.
constexpr double kWindowBase = 0.54;
constexpr double kWindowSwing = 0.46;
constexpr double kFactorBelow50k = 4, kFactorBelow100k = 2;
constexpr double kRate50k = 50000.0, kRate100k = 100000.0;

double sinc (double x)
{
    return std::abs (x) <= kSincFloor ? 1.0 : std::sin (x) / x;
}

// Keeps the write position inside the ring and stores the sample twice, so the
// newest `length` samples are always contiguous from the write position on.
void push (std::vector<float>& history, int length, int& writeIndex, float sample)
{
    writeIndex = (writeIndex == 0 ? length : writeIndex) - 1;
    history[static_cast<std::size_t> (writeIndex)] = sample;
    history[static_cast<std::size_t> (writeIndex + length)] = sample;
}

// ostdsp::dot of one kernel with two windows, the two sums interleaved; each comes out as
// ostdsp::dot gives it.
void dotPair (const float* weights, const float* first, const float* second, int count, float& outFirst, float& outSecond)
{
#if OSTDSP_DOT_SSE
    const int grouped = count - count % 8;
    __m128 firstA = _mm_setzero_ps(), firstB = _mm_setzero_ps();
    __m128 secondA = _mm_setzero_ps(), secondB = _mm_setzero_ps();
    for (int m = 0; m < grouped; m += 8)
    {
        const __m128 weightA = _mm_loadu_ps (weights + m);
        const __m128 weightB = _mm_loadu_ps (weights + m + 4);
        firstA = _mm_add_ps (firstA, _mm_mul_ps (weightA, _mm_loadu_ps (first + m)));
        firstB = _mm_add_ps (firstB, _mm_mul_ps (weightB, _mm_loadu_ps (first + m + 4)));
        secondA = _mm_add_ps (secondA, _mm_mul_ps (weightA, _mm_loadu_ps (second + m)));
        secondB = _mm_add_ps (secondB, _mm_mul_ps (weightB, _mm_loadu_ps (second + m + 4)));
    }
    float sumFirst = ostdsp::sumOfLanes (firstA, firstB);
    float sumSecond = ostdsp::sumOfLanes (secondA, secondB);
    for (int m = grouped; m < count; ++m)
    {
        sumFirst += weights[m] * first[m];
        sumSecond += weights[m] * second[m];
    }
    outFirst = sumFirst;
    outSecond = sumSecond;
#else
    outFirst = ostdsp::dot (weights, first, count);
    outSecond = ostdsp::dot (weights, second, count);
#endif
}
} // namespace

int oversamplingFactor (double sampleRate)
{
    if (sampleRate < kRate50k)
        return static_cast<int> (kFactorBelow50k);
    if (sampleRate < kRate100k)
        return static_cast<int> (kFactorBelow100k);
    return 1;
}

void designKernels (int factor, std::vector<float>& up, std::vector<float>& down)
{
    const int K = factor;
    const double cutoff = K == 1 ? kPi : kPassbandAngle / K;
    const int span = 2 * kHalfFilterHostSamples * K;   // 32 K
    const int centre = kHalfFilterHostSamples * K;     // 16 K

    // Output i of a group (i = 0 ... K - 1) is the zero-stuffed input filtered by the prototype:
    // its weight for the input j samples back is p[j K - (K - 1 - i)], zero before the prototype
    // starts. Stored by input, outputs side by side: up[j K + i].
    std::vector<double> prototype (static_cast<std::size_t> (span + 1));
    for (int w = 0; w <= span; ++w)
    {
        const double window = kWindowBase - kWindowSwing * std::cos (2.0 * kPi * w / span);
        prototype[static_cast<std::size_t> (w)] = (K * cutoff / kPi) * sinc ((w - centre) * cutoff) * window;
    }
    up.assign (static_cast<std::size_t> (kUpTapsPerPhase * K), 0.0f);
    for (int j = 0; j < kUpTapsPerPhase; ++j)
        for (int i = 0; i < K; ++i)
        {
            const int w = j * K - (K - 1 - i);
            if (w >= 0)
                up[static_cast<std::size_t> (j * K + i)] = static_cast<float> (prototype[static_cast<std::size_t> (w)]);
        }

    down.assign (static_cast<std::size_t> (span + 1), 0.0f);
    for (int n = -centre; n <= centre; ++n)
    {
        const double window = kWindowBase - kWindowSwing * std::cos (2.0 * kPi * (centre + std::abs (n)) / span);
        down[static_cast<std::size_t> (n + centre)] = static_cast<float> ((cutoff / kPi) * sinc (n * cutoff) * window);
    }
}

// One input sample more than the taps: the window of one input still stands after the next
// input has come in, so two inputs' groups can be summed side by side.
constexpr int kUpRingLength = kUpTapsPerPhase + 1;

void Upsampler::prepare (int newFactor)
{
    factor = newFactor;
    history.assign (2 * kUpRingLength, 0.0f);
    writeIndex = 0;
}

void Upsampler::clear()
{
    std::fill (history.begin(), history.end(), 0.0f);
    writeIndex = 0;
}

void Upsampler::process (const float* in, float* out, int numSamples, const std::vector<float>& kernel)
{
    // Zero-stuffing puts each input sample at the last oversampled position of its group, the
    // position the downsampler keeps; so the round trip is a whole 32 host samples and not a
    // fraction less. The K outputs of a group are summed side by side, even and odd inputs apart
    // so that consecutive additions do not wait on each other.
    const float* weights = kernel.data();
    int n = 0;
#if BRASSEL_UPSAMPLER_SSE
    if (factor == 4)
    {
        // Two groups at a time, each summed in the order of the one-group form below.
        for (; n + 1 < numSamples; n += 2)
        {
            push (history, kUpRingLength, writeIndex, in[n]);
            const float* first = history.data() + writeIndex;
            push (history, kUpRingLength, writeIndex, in[n + 1]);
            const float* second = history.data() + writeIndex;
            __m128 evenFirst = _mm_setzero_ps(), oddFirst = _mm_setzero_ps();
            __m128 evenSecond = _mm_setzero_ps(), oddSecond = _mm_setzero_ps();
            int j = 0;
            for (; j + 1 < kUpTapsPerPhase; j += 2)
            {
                const __m128 evenWeights = _mm_loadu_ps (weights + 4 * j);
                const __m128 oddWeights = _mm_loadu_ps (weights + 4 * j + 4);
                evenFirst = _mm_add_ps (evenFirst, _mm_mul_ps (evenWeights, _mm_set1_ps (first[j])));
                oddFirst = _mm_add_ps (oddFirst, _mm_mul_ps (oddWeights, _mm_set1_ps (first[j + 1])));
                evenSecond = _mm_add_ps (evenSecond, _mm_mul_ps (evenWeights, _mm_set1_ps (second[j])));
                oddSecond = _mm_add_ps (oddSecond, _mm_mul_ps (oddWeights, _mm_set1_ps (second[j + 1])));
            }
            for (; j < kUpTapsPerPhase; ++j)
            {
                const __m128 evenWeights = _mm_loadu_ps (weights + 4 * j);
                evenFirst = _mm_add_ps (evenFirst, _mm_mul_ps (evenWeights, _mm_set1_ps (first[j])));
                evenSecond = _mm_add_ps (evenSecond, _mm_mul_ps (evenWeights, _mm_set1_ps (second[j])));
            }
            _mm_storeu_ps (out + n * factor, _mm_add_ps (evenFirst, oddFirst));
            _mm_storeu_ps (out + (n + 1) * factor, _mm_add_ps (evenSecond, oddSecond));
        }
    }
#endif
    for (; n < numSamples; ++n)
    {
        push (history, kUpRingLength, writeIndex, in[n]);
        const float* newestFirst = history.data() + writeIndex;
        float* group = out + n * factor;
#if BRASSEL_UPSAMPLER_SSE
        if (factor == 4)
        {
            __m128 even = _mm_setzero_ps(), odd = _mm_setzero_ps();
            int j = 0;
            for (; j + 1 < kUpTapsPerPhase; j += 2)
            {
                even = _mm_add_ps (even, _mm_mul_ps (_mm_loadu_ps (weights + 4 * j), _mm_set1_ps (newestFirst[j])));
                odd = _mm_add_ps (odd, _mm_mul_ps (_mm_loadu_ps (weights + 4 * j + 4), _mm_set1_ps (newestFirst[j + 1])));
            }
            for (; j < kUpTapsPerPhase; ++j)
                even = _mm_add_ps (even, _mm_mul_ps (_mm_loadu_ps (weights + 4 * j), _mm_set1_ps (newestFirst[j])));
            _mm_storeu_ps (group, _mm_add_ps (even, odd));
            continue;
        }
#endif
        for (int i = 0; i < factor; ++i)
        {
            float even = 0.0f, odd = 0.0f;
            int j = 0;
            for (; j + 1 < kUpTapsPerPhase; j += 2)
            {
                even += weights[j * factor + i] * newestFirst[j];
                odd += weights[(j + 1) * factor + i] * newestFirst[j + 1];
            }
            for (; j < kUpTapsPerPhase; ++j)
                even += weights[j * factor + i] * newestFirst[j];
            group[i] = even + odd;
        }
    }
}

void Downsampler::prepare (int newFactor)
{
    factor = newFactor;
    length = 2 * kHalfFilterHostSamples * factor + 1;
    ringLength = length + factor;
    history.assign (static_cast<std::size_t> (2 * ringLength), 0.0f);
    writeIndex = 0;
}

void Downsampler::clear()
{
    std::fill (history.begin(), history.end(), 0.0f);
    writeIndex = 0;
}

void Downsampler::process (const float* in, float* out, int numSamples, const std::vector<float>& kernel)
{
    // The kernel is symmetric, so newest-first order needs no reversal. Two outputs at a time:
    // their sums do not wait on each other, and each is taken in the order ostdsp::dot takes it.
    int n = 0;
    for (; n + 1 < numSamples; n += 2)
    {
        for (int i = 0; i < factor; ++i)
            push (history, ringLength, writeIndex, in[n * factor + i]);
        const int first = writeIndex;
        for (int i = 0; i < factor; ++i)
            push (history, ringLength, writeIndex, in[(n + 1) * factor + i]);
        dotPair (kernel.data(), history.data() + first, history.data() + writeIndex, length, out[n], out[n + 1]);
    }
    for (; n < numSamples; ++n)
    {
        for (int i = 0; i < factor; ++i)
            push (history, ringLength, writeIndex, in[n * factor + i]);
        out[n] = ostdsp::dot (kernel.data(), history.data() + writeIndex, length);
    }
}
} // namespace brassel
