#pragma once

#include <vector>

namespace ostdsp
{

/** The windowed-sinc interpolator's weights, read out of JUCE's own interpolator once for every
    sub-sample position a fixed rate ratio visits, so that converting a sample becomes one dot
    product over the interpolator's 200-sample memory instead of a table walk per tap.

    The positions a converter visits at the ratio p / q (in lowest terms) after starting at
    position s are s + k / q modulo 1: q of them. The table holds origin + k / q for k = 0..q, with
    origin the one of them nearest 0, so a position that reaches 1.0 without the interpolator
    taking a new sample (a rounding error below it) still finds its weights (entry q). */
class SincPhaseTable
{
public:
    /** The interpolator's memory: every output is a weighted sum of the last kTaps samples taken. */
    static constexpr int kTaps = 200;

    /** Largest number of positions kept; ratios that need more fall back to JUCE's interpolator. */
    static constexpr int kMaxPhases = 1024;

    /** Finds the smallest q (at most kMaxPhases) with speedRatio = p / q, to double precision.
        Returns 0 when there is none. */
    static int phasesForRatio (double speedRatio);

    /** Builds the weights for the positions startPosition + k / numPhases. Not real-time safe. */
    void build (int numPhases, double startPosition);

    void clear();
    bool isBuilt() const noexcept { return numPhases > 0; }

    /** The weights for the interpolator's current sub-sample position (0 <= position < 1);
        weights[m] applies to the m-th of the last kTaps samples taken, oldest first. */
    const float* weightsAt (double position) const noexcept
    {
        auto k = static_cast<int> ((position - origin) * static_cast<double> (numPhases) + 0.5);
        k = k < 0 ? 0 : (k > numPhases ? numPhases : k);
        return weights.data() + static_cast<std::size_t> (k) * kTaps;
    }

    /** Weights of JUCE's interpolator at one sub-sample position, oldest sample first. */
    static void readWeights (double position, float* destination);

private:
    int numPhases = 0;
    double origin = 0.0;
    std::vector<float> weights;
};

} // namespace ostdsp
