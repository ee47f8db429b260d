#include "BrasselResampler.h"

#include "rack/DotProduct.h"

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

    up.assign (static_cast<std::size_t> (kUpTapsPerPhase * K), 0.0f);
    for (int w = 0; w <= span; ++w)
    {
        const double window = kWindowBase - kWindowSwing * std::cos (2.0 * kPi * w / span);
        const double tap = (K * cutoff / kPi) * sinc ((w - centre) * cutoff) * window;
        const int phase = w % K;
        const int tapInPhase = w / K;
        up[static_cast<std::size_t> (phase * kUpTapsPerPhase + tapInPhase)] = static_cast<float> (tap);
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
    // Zero-stuffing puts each input sample at the last oversampled position of
    // its group, the position the downsampler keeps; so the round trip is a
    // whole 32 host samples and not a fraction less. The group's last output
    // uses phase 0 on the newest input, every earlier one the next phase on the
    // input before it (its 33rd tap is beyond the prototype and zero).
    for (int n = 0; n < numSamples; ++n)
    {
        push (history, kUpTapsPerPhase, writeIndex, in[n]);
        const float* newestFirst = history.data() + writeIndex;
        for (int i = 0; i < factor; ++i)
        {
            const bool lastOfGroup = i == factor - 1;
            const int phase = lastOfGroup ? 0 : i + 1;
            const float* taps = kernel.data() + phase * kUpTapsPerPhase;
            const float* samples = lastOfGroup ? newestFirst : newestFirst + 1;
            const int tapCount = lastOfGroup ? kUpTapsPerPhase : kUpTapsPerPhase - 1;
            out[n * factor + i] = ostdsp::dot (taps, samples, tapCount);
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
