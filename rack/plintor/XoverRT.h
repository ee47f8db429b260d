#pragma once

#include <array>
#include <vector>

namespace plintor
{
// Lower and upper ends of the crossover scale (20 * 1000^x Hz).
constexpr double kXoverMinHz = 20.0;
constexpr double kXoverMaxHz = 20000.0;
// The crossover never goes above this fraction of the sample rate, so the bilinear
// pre-warp stays finite.
constexpr double kNyqFraction = 0.49875;
// One over the square root of two as a single-precision number: the Butterworth Q the
// maximiser has always used, kept at its float value.
constexpr double kXoverQ = 0.7071067690849304;

// The five coefficients of the crossover's second-order section, in the order
// c0, c1, k1, c2, k2 (ladder taps c, lattice reflections k).
constexpr int kXoverCoefficientCount = 5;
using XoverCoefficients = std::array<float, kXoverCoefficientCount>;

// Designs the section for a crossover setting x (0..1, 20 * 1000^x Hz): a bilinear
// Butterworth low-pass, converted to lattice-ladder form in double precision.
XoverCoefficients designXover (double sampleRate, float setting);

// Linear-phase two-band split of the maximiser's mid signal. The low band is a zero-phase
// low-pass: the second-order section is run backwards over blocks of 1300 samples and then
// forwards, which squares its magnitude and cancels its phase; the high band is the delayed
// input minus the low band, so the two always sum to the input delayed by 3900 samples.
// The side signal is delayed by the same amount. Everything is allocated in the constructor;
// a stream resets its crossover by move-assigning a fresh one.
class XoverRT
{
public:
    static constexpr int kBlock = 1300;
    // The backward output of a block is complete two blocks later and is read out during the
    // third.
    static constexpr int kLatency = 3 * kBlock;

    XoverRT();

    // One sample in; low and high of the mid sample 3900 calls back, and the side and mid
    // inputs of 3900 calls back. delayedMid may be null.
    void step (float mid, float side, const float* coefficients, float& low, float& high, float& delayedSide,
               float* delayedMid) noexcept;

private:
    struct Section
    {
        float g0 = 0.0f;
        float g1 = 0.0f;
        float run (float input, const XoverCoefficients& c) noexcept;
    };

    void block() noexcept;

    std::vector<float> input;                      // the block being collected, in arrival order
    std::vector<XoverCoefficients> inputCoefficients;
    std::vector<float> backward;                   // backward-filtered block, last sample first
    std::vector<XoverCoefficients> backwardCoefficients;
    std::vector<float> overlap;                    // two blocks of backward responses
    std::vector<float> midDelay;
    std::vector<float> sideDelay;
    int writeCount = 0;
    int readPosition = kBlock;
    int overlapPosition = 0;
    int delayPosition = 0;
    int nextActive = 1;
    std::array<Section, 2> backwardSections;
    Section forwardSection;
};
} // namespace plintor
