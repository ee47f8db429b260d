#pragma once

#include "rack/plintor/Polyphase.h"

#include <array>
#include <cstddef>
#include <vector>

namespace plintor
{
// The maximiser's fixed output ceiling, -0.01 dB as a float, and its inverse.
constexpr float kCeiling = 0.9988494f;
constexpr float kInverseCeiling = 1.0011519f;

// The ramped controls the stage reads every sample.
struct TruePeakControls
{
    float ceiling = kCeiling;
    float inverseCeiling = kInverseCeiling;
    float releaseCoefficient = 1.0f;
    float link = 0.0f;
};

// Last stage of the maximiser: keeps both channels below the ceiling, peaks between samples
// included. Each channel runs a rail (oversampled peak estimate, hold, release with instant
// attack, triangular smoothing and a delay lining the gain up with the signal); the two gains
// are partly linked and applied to the signal delayed by 305 samples. Sized and cleared by
// build; process neither allocates nor blocks.
class TruePeakStage
{
public:
    static constexpr int kSignalDelay = 305;
    static constexpr int kRails = 2;

    // Sizes and clears everything for sample rate fs.
    void build (double fs);

    // One stereo sample through both rails, the link and the signal delay, in place.
    void process (float& left, float& right, const TruePeakControls& controls) noexcept;

    int oversampling() const noexcept { return factor; }
    int smoothingLength() const noexcept { return smoothing; }
    int holdLength() const noexcept { return hold; }
    int gainDelayLength() const noexcept { return gainDelay; }

private:
    // The interpolated peak e is centred this many samples back; the raw peak is read from
    // the same place so both describe the same stretch of signal.
    static constexpr int kRawDelay = kPolyphaseCentre;
    // What the gain delay must add so the gain meets its sample at the signal delay's end.
    static constexpr int kGainAlignment = kSignalDelay - kRawDelay;

    struct Rail
    {
        std::array<float, 2 * kPolyphaseTaps> history {}; // each sample stored twice
        int historyPosition = 0;
        std::array<float, kRawDelay> raw {};
        std::vector<float> holdRing;  // 2 * hold, each overshoot stored twice
        // The hold's largest value (at least 1) and the ring slot of its newest copy (-1 while
        // the floor of 1 is the largest); a new overshoot that falls short of it leaves it
        // standing, so the ring is searched again only when that copy leaves the hold.
        float heldLargest = 1.0f;
        int heldLargestSlot = -1;
        bool heldLargestLeft = false;
        float release = 1.0f;
        std::array<float, kSignalDelay> signal {};
    };

    // Stores x as the rail's newest sample; returns where the peak estimate reads it.
    static const float* takeIntoHistory (Rail& rail, float x) noexcept;
    // The rail's gain for its newest sample once the interpolated peak is known, before the
    // smoothing.
    float railGain (Rail& rail, float x, float interpolated, float ceiling, float inverseCeiling,
                    float releaseCoefficient) noexcept;
    // The largest overshoot the hold keeps (at least 1), then the newest one joins it.
    float holdOvershoot (Rail& rail, float overshoot) noexcept;
    // Both rails' newest gains through the triangular smoothing and the gain delay; each rail's
    // sum is taken in the same order as one rail alone.
    void smoothAndDelay (float& gainLeft, float& gainRight) noexcept;
    // Both rails' triangular sums over the window that ends at the newest pair of gains.
    void windowSums (const float* newestPair, float gainLeft, float gainRight, float& smoothedLeft,
                     float& smoothedRight) const noexcept;

    // The largest magnitude among the samples a peak estimate reads.
    static float largestMagnitude (const float* newest) noexcept;

    template <int L>
    float interpolatedPeak (const float* newest) const noexcept;
    float interpolatedPeak (const float* newest) const noexcept;

    int factor = 1;
    int smoothing = 0;
    int gainDelay = 0;
    int hold = 0;
    std::vector<float> taps;   // taps[k * factor + p]: phase p, k samples back
    std::vector<float> window; // triangle of smoothing weights summing to 1
    // No phase's sum can come out above the largest magnitude in its history times this (the
    // largest sum of any phase's tap magnitudes, with room for the sums' rounding).
    float peakBound = 0.0f;
    std::array<Rail, kRails> rails;
    // Both rails' gains side by side, left then right: the smoothing ring (2 * smoothing
    // pairs, each stored twice) and the gain delay.
    std::vector<float> gainPairs;
    std::vector<float> gainDelayPairs;
    // The last gains and their smoothed values, and for how many samples in a row (up to the
    // window's length) both gains came in unchanged.
    std::array<float, kRails> previousGains {};
    std::array<float, kRails> previousSmoothed {};
    int steadyGains = 0;
    int holdPosition = 0;
    int gainPosition = 0;
    int rawPosition = 0;
    int gainDelayPosition = 0;
    int signalPosition = 0;
};
} // namespace plintor
