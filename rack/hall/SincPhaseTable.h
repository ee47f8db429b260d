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

/** Stereo dot product of one set of weights with the kTaps samples that end just before the two
    read positions. Eight independent partial sums keep it vectorisable without reassociating the
    additions behind the compiler's back. */
inline void sincDotStereo (const float* weights, const float* left, const float* right, float& outLeft, float& outRight) noexcept
{
    constexpr int kLanes = 8;
    static_assert (SincPhaseTable::kTaps % kLanes == 0, "the lanes must tile the memory");
    float sumLeft[kLanes] = {};
    float sumRight[kLanes] = {};

    for (int m = 0; m < SincPhaseTable::kTaps; m += kLanes)
    {
        for (int lane = 0; lane < kLanes; ++lane)
        {
            sumLeft[lane] += weights[m + lane] * left[m + lane];
            sumRight[lane] += weights[m + lane] * right[m + lane];
        }
    }

    outLeft = ((sumLeft[0] + sumLeft[4]) + (sumLeft[1] + sumLeft[5])) + ((sumLeft[2] + sumLeft[6]) + (sumLeft[3] + sumLeft[7]));
    outRight = ((sumRight[0] + sumRight[4]) + (sumRight[1] + sumRight[5])) + ((sumRight[2] + sumRight[6]) + (sumRight[3] + sumRight[7]));
}

} // namespace ostdsp
