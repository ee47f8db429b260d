#pragma once

#include "rack/plintor/PlintorMath.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <random>
#include <vector>

// Signals and measurements shared by the maximiser's tests.
namespace plintor_test
{
using plintor::kPi;

// Left and right channels of one signal.
struct Stereo
{
    std::vector<float> left, right;
};

// A signal that needs no gain reduction leaves the maximiser at this fraction of its level.
constexpr float kUnityGain = 0.99662083f;

inline std::vector<float> sine (double frequency, double sampleRate, double amplitude, int length, double phase = 0.0)
{
    std::vector<float> out (static_cast<std::size_t> (length));
    for (int i = 0; i < length; ++i)
        out[static_cast<std::size_t> (i)] = static_cast<float> (amplitude * std::sin (2.0 * kPi * frequency * i / sampleRate + phase));
    return out;
}

inline std::vector<float> noise (double amplitude, int length, std::uint32_t seed = 1)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<double> uniform (-1.0, 1.0);
    std::vector<float> out (static_cast<std::size_t> (length));
    for (float& x : out)
        x = static_cast<float> (amplitude * uniform (generator));
    return out;
}

// Complex amplitude of the given frequency in signal[start, start + count), by a least-squares
// fit of a sine and a cosine: magnitude = amplitude, argument = phase against sin(w n).
inline std::complex<double> fitSine (const std::vector<float>& signal, int start, int count, double frequency,
                                     double sampleRate)
{
    double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;
    for (int i = start; i < start + count; ++i)
    {
        const double w = 2.0 * kPi * frequency * i / sampleRate;
        const double s = std::sin (w), c = std::cos (w), y = signal[static_cast<std::size_t> (i)];
        ss += s * s;
        sc += s * c;
        cc += c * c;
        ys += y * s;
        yc += y * c;
    }
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det; // weight of sin
    const double b = (yc * ss - ys * sc) / det; // weight of cos
    return { a, b };
}

inline float samplePeak (const std::vector<float>& signal, std::size_t from = 0)
{
    float peak = 0.0f;
    for (std::size_t i = from; i < signal.size(); ++i)
        peak = std::max (peak, std::abs (signal[i]));
    return peak;
}

// Peak of the band-limited signal between samples: 16 points per sample from a long
// Blackman-windowed sinc, in double precision. Good to well below 0.01 dB for content up to
// 0.4 of the sample rate.
inline double truePeak (const std::vector<float>& signal, std::size_t from, std::size_t to)
{
    constexpr int kPoints = 16;
    constexpr int kHalfTaps = 96;
    double peak = 0.0;
    for (std::size_t n = from + kHalfTaps; n + kHalfTaps < to; ++n)
        for (int j = 0; j < kPoints; ++j)
        {
            const double frac = static_cast<double> (j) / kPoints;
            double sum = 0.0;
            for (int k = -kHalfTaps + 1; k <= kHalfTaps; ++k)
            {
                const double x = k - frac;
                const double sinc = std::abs (x) < 1e-12 ? 1.0 : std::sin (kPi * x) / (kPi * x);
                const double position = (x + kHalfTaps) / (2.0 * kHalfTaps);
                const double window = 0.42 - 0.5 * std::cos (2 * kPi * position) + 0.08 * std::cos (4 * kPi * position);
                sum += signal[n + static_cast<std::size_t> (k)] * sinc * window;
            }
            peak = std::max (peak, std::abs (sum));
        }
    return peak;
}
} // namespace plintor_test
