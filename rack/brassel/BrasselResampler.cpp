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
constexpr double kPi = 3.141592653589793;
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

void Upsampler::prepare (int newFactor)
{
    factor = newFactor;
    history.assign (2 * kUpTapsPerPhase, 0.0f);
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
    for (int n = 0; n < numSamples; ++n)
    {
        push (history, kUpTapsPerPhase, writeIndex, in[n]);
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
    history.assign (static_cast<std::size_t> (2 * length), 0.0f);
    writeIndex = 0;
}

void Downsampler::clear()
{
    std::fill (history.begin(), history.end(), 0.0f);
    writeIndex = 0;
}

void Downsampler::process (const float* in, float* out, int numSamples, const std::vector<float>& kernel)
{
    for (int n = 0; n < numSamples; ++n)
    {
        for (int i = 0; i < factor; ++i)
            push (history, length, writeIndex, in[n * factor + i]);
        // The kernel is symmetric, so newest-first order needs no reversal.
        const float* newestFirst = history.data() + writeIndex;
        out[n] = ostdsp::dot (kernel.data(), newestFirst, length);
    }
}
} // namespace brassel
