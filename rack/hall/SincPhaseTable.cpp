#include "rack/hall/SincPhaseTable.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace ostdsp
{

namespace
{
// A ratio counts as p / q when it lies this close to it, relative to its size: well inside the
// rounding of host / internal in double precision, far below any rate a host offers.
constexpr double kRatioTolerance = 1.0e-12;
} // namespace

int SincPhaseTable::phasesForRatio (double speedRatio)
{
    if (! (speedRatio > 0.0))
        return 0;

    for (int q = 1; q <= kMaxPhases; ++q)
    {
        const double scaled = speedRatio * static_cast<double> (q);
        const double nearest = std::round (scaled);

        if (nearest >= 1.0 && std::abs (scaled - nearest) <= kRatioTolerance * scaled)
            return q;
    }

    return 0;
}

void SincPhaseTable::readWeights (double position, float* destination)
{
    // The interpolator evaluates at the single-precision position. At exactly 1.0 it reads the
    // same weights as at 0.0 one sample later, which is the only way to reach that position.
    if (static_cast<float> (position) >= 1.0f)
    {
        std::array<float, kTaps> atZero {};
        readWeights (0.0, atZero.data());
        destination[0] = 0.0f;
        for (int m = 1; m < kTaps; ++m)
            destination[m] = atZero[static_cast<std::size_t> (m - 1)];
        return;
    }

    // Work at the single-precision position so that stepping it by whole samples is exact. The
    // lattice point nearest 0 may lie a rounding error below it; positions never do.
    const double start = static_cast<double> (std::max (0.0f, static_cast<float> (position)));

    // A fresh interpolator takes one zero and moves to `start`; at speed 1 it then stays there,
    // taking one sample per output, so an impulse followed by zeros plays the weights back newest
    // first.
    juce::Interpolators::WindowedSinc interpolator;
    std::array<float, kTaps + 1> impulse {};
    impulse[0] = 1.0f;
    std::array<float, kTaps + 1> response {};
    const float zero = 0.0f;
    float discard = 0.0f;

    interpolator.process (start, &zero, &discard, 1);
    interpolator.process (1.0, impulse.data(), response.data(), kTaps + 1);

    for (int m = 0; m < kTaps; ++m)
        destination[m] = response[static_cast<std::size_t> (kTaps - m)];
}

void SincPhaseTable::build (int phases, double startPosition)
{
    numPhases = phases;
    const double step = 1.0 / static_cast<double> (phases);
    const double wrapped = startPosition - std::floor (startPosition);
    // The lattice point nearest 0 becomes entry 0 and its twin near 1 entry q: a position that has
    // just taken a sample and one about to take it differ by a whole sample in the memory.
    origin = wrapped - std::round (wrapped * static_cast<double> (phases)) * step;

    weights.assign (static_cast<std::size_t> (phases + 1) * kTaps, 0.0f);
    for (int k = 0; k <= phases; ++k)
        readWeights (origin + static_cast<double> (k) * step, weights.data() + static_cast<std::size_t> (k) * kTaps);
}

void SincPhaseTable::clear()
{
    numPhases = 0;
    origin = 0.0;
    weights.clear();
}

} // namespace ostdsp
