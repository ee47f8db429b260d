#pragma once

#include "core/unit/TidewendUnitTable.h"
#include "rack/RackModule.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace twv::test
{
// The rate the slot tests run at.
constexpr double kSlotRate = 48000.0;

// A stereo signal, both channels the same unless a test sets them apart.
struct Stereo
{
    explicit Stereo (int numSamples, float value = 0.0f)
        : left (static_cast<size_t> (numSamples), value), right (static_cast<size_t> (numSamples), value)
    {
    }

    int size() const { return static_cast<int> (left.size()); }

    std::vector<float> left, right;
};

// Runs a module in place in sub-chunks of at most `sub` samples (its own chunk when 0).
inline void runInChunks (RackModule& module, Stereo& signal, const float* values, int sub = 0)
{
    const int step = sub > 0 ? sub : module.chunk();
    for (int pos = 0; pos < signal.size(); pos += step)
        module.process (signal.left.data() + pos, signal.right.data() + pos, std::min (step, signal.size() - pos), values);
}

inline Stereo impulse (int numSamples)
{
    Stereo signal (numSamples);
    signal.left[0] = signal.right[0] = 1.0f;
    return signal;
}

inline Stereo sine (int numSamples, double frequency, double sampleRate, float amplitude)
{
    Stereo signal (numSamples);
    const double twoPi = 2.0 * 3.14159265358979323846;
    for (size_t i = 0; i < signal.left.size(); ++i)
        signal.left[i] = signal.right[i] = amplitude * static_cast<float> (std::sin (twoPi * frequency * static_cast<double> (i) / sampleRate));
    return signal;
}

// Largest magnitude of a channel between two indices.
inline float peak (const std::vector<float>& samples, int from, int to)
{
    float largest = 0.0f;
    for (int i = from; i < to; ++i)
        largest = std::max (largest, std::abs (samples[static_cast<size_t> (i)]));
    return largest;
}

// The character of one of the product's units, 0 being the reference.
inline ostrel::unit::UnitCharacter characterOf (int unit)
{
    return ostrel::unit::UnitCharacter (&ostrel::unit::tables::Tidewend::table, static_cast<ostrel::unit::Unit> (unit), false);
}

// A unit's value for one entry of the product's unit table.
inline double entryValue (int entry, int unit) { return ostrel::unit::tables::Tidewend::table.entries[entry].value[0][unit]; }

inline double energy (const std::vector<float>& samples, int from, int to)
{
    double sum = 0.0;
    for (int i = from; i < to; ++i)
        sum += static_cast<double> (samples[static_cast<size_t> (i)]) * samples[static_cast<size_t> (i)];
    return sum;
}
} // namespace twv::test
