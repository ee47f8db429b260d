#pragma once

#include <cmath>

namespace twv::filterlimits
{
// Cut-offs stay between the bottom of the audible range and a margin below Nyquist, where the
// state-variable filter still behaves.
constexpr float kLowestCutoff = 20.0f;
constexpr double kNyquistMargin = 0.45;

inline float highestCutoff (double sampleRate) noexcept
{
    return static_cast<float> (kNyquistMargin * sampleRate);
}

// 20 Hz for anything below (and for a value that is not a number), else at most limit.
inline float clampCutoff (float frequency, float limit) noexcept
{
    if (! (frequency >= kLowestCutoff))
        return kLowestCutoff;
    return std::fmin (frequency, limit);
}
} // namespace twv::filterlimits
