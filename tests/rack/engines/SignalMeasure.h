#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// Small signal tools for the engine tests: sines, noise and the amplitude of
// one frequency in a recorded stretch.
namespace engine_test
{
constexpr double kTwoPi = 6.283185307179586;
// The rate the engine tests run at.
constexpr double kTestRate = 48000.0;

inline std::vector<float> sine (double frequency, double amplitude, double sampleRate, int length)
{
    std::vector<float> out (static_cast<size_t> (length));
    for (int n = 0; n < length; ++n)
        out[static_cast<size_t> (n)] = static_cast<float> (amplitude * std::sin (kTwoPi * frequency * n / sampleRate));
    return out;
}

// Amplitude of `frequency` over samples [from, from + length) by correlation;
// lengths of whole periods keep leakage from other tones small.
template <typename Sample>
double amplitudeAt (const std::vector<Sample>& signal, double frequency, double sampleRate, int from, int length)
{
    double s = 0.0, c = 0.0;
    for (int n = from; n < from + length; ++n)
    {
        const double phase = kTwoPi * frequency * n / sampleRate;
        s += static_cast<double> (signal[static_cast<size_t> (n)]) * std::sin (phase);
        c += static_cast<double> (signal[static_cast<size_t> (n)]) * std::cos (phase);
    }
    return 2.0 * std::sqrt (s * s + c * c) / length;
}

inline double toDb (double ratio) { return 20.0 * std::log10 (ratio); }

// Deterministic white noise in -1..1.
class Noise
{
public:
    explicit Noise (std::uint32_t seed) : state (seed) {}

    float next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float> (static_cast<double> (state >> 8) / 8388608.0 - 1.0);
    }

    double uniform (double lowest, double highest)
    {
        return lowest + (highest - lowest) * (next() * 0.5 + 0.5);
    }

private:
    std::uint32_t state;
};

template <typename Sample>
bool allFinite (const std::vector<Sample>& signal)
{
    return std::all_of (signal.begin(), signal.end(), [] (Sample v) { return std::isfinite (v); });
}

template <typename Sample>
double peakOf (const std::vector<Sample>& signal, int from = 0)
{
    double peak = 0.0;
    for (size_t i = static_cast<size_t> (from); i < signal.size(); ++i)
        peak = std::max (peak, std::abs (static_cast<double> (signal[i])));
    return peak;
}
} // namespace engine_test
