/*
 * Builds reproducible test signals for a hall renderer and measures them: seeded noise, a unit
 * impulse, energy over a range, first onset and largest peak, plus a cycle of uneven block lengths
 * that add up exactly to a requested total, so one render can be split into irregular blocks and
 * compared with another.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace hall_test
{
/** The two channels a hall renders. */
struct Stereo
{
    std::vector<float> left, right;
};

/** Reproducible white noise in -amplitude..amplitude. */
inline std::vector<float> noise (int length, std::uint32_t seed, float amplitude = 0.5f)
{
    std::vector<float> signal (static_cast<std::size_t> (length));
    // The seed is mixed once before the generator runs, so neighbouring seeds start from unrelated
    // states, and the same seed gives the same samples.
    std::uint32_t state = seed * 2654435761u + 1u;
    for (auto& sample : signal)
    {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^23 give 0 to just under 2, so after subtracting 1 each
        // sample lies from -amplitude to just under amplitude.
        sample = amplitude * (static_cast<float> (state >> 8) / 8388608.0f - 1.0f);
    }
    return signal;
}

inline std::vector<float> impulse (int length, int at = 0)
{
    std::vector<float> signal (static_cast<std::size_t> (length), 0.0f);
    signal[static_cast<std::size_t> (at)] = 1.0f;
    return signal;
}

inline double energy (const std::vector<float>& signal, int from, int to)
{
    double sum = 0.0;
    for (int i = from; i < to; ++i)
        sum += static_cast<double> (signal[static_cast<std::size_t> (i)]) * signal[static_cast<std::size_t> (i)];
    return sum;
}

inline int firstNonZero (const std::vector<float>& signal)
{
    for (std::size_t i = 0; i < signal.size(); ++i)
        if (signal[i] != 0.0f)
            return static_cast<int> (i);
    return -1;
}

inline int indexOfPeak (const std::vector<float>& signal)
{
    std::size_t best = 0;
    for (std::size_t i = 1; i < signal.size(); ++i)
        if (std::abs (signal[i]) > std::abs (signal[best]))
            best = i;
    return static_cast<int> (best);
}

/** Block lengths that cycle through awkward sizes, for block-size independence checks. */
inline std::vector<int> awkwardBlocks (int total)
{
    static const int pattern[] = { 1, 7, 64, 2, 255, 256, 257, 63, 1000, 3, 512, 31 };
    std::vector<int> blocks;
    for (int done = 0, i = 0; done < total; ++i)
    {
        // The last block is cut to what remains; for a total of 10 the blocks are 1, 7 and 2.
        const int size = std::min (pattern[i % 12], total - done);
        blocks.push_back (size);
        done += size;
    }
    return blocks;
}
} // namespace hall_test
