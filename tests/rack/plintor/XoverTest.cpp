/*
 * Checks the crossover that splits a mid signal into low and high bands while delaying mid and
 * side by XoverRT::kLatency. Each test builds a coefficient set, either from designXover or all
 * zero, and hands it to split, which runs a fresh XoverRT sample by sample and collects its four
 * outputs. The checks cover three things: the bands summing back to the delayed input, the low
 * band's impulse response being symmetric, and each band's share and phase at set frequencies
 * (measured with fitSine against the delayed mid) and at DC.
 */
#include "SignalTools.h"

#include "rack/plintor/XoverRT.h"

#include <gtest/gtest.h>

#include <memory>

using namespace plintor;
using namespace plintor_test;

namespace
{
constexpr float kSetting600Hz = 0.4923737645149231f;

// The four outputs of XoverRT::step, each as long as the input.
struct Bands
{
    std::vector<float> low, high, delayedMid, delayedSide;
};

// Runs mid and side through a fresh crossover with fixed coefficients.
Bands split (const std::vector<float>& mid, const std::vector<float>& side, const XoverCoefficients& c)
{
    // A new instance for every call, so no filter or delay state carries over from one test into
    // the next.
    auto xover = std::make_unique<XoverRT>();
    Bands out;
    // All four vectors are sized first because step writes each output into index i by reference.
    for (auto* v : { &out.low, &out.high, &out.delayedMid, &out.delayedSide })
        v->resize (mid.size());
    // Argument order differs from the struct: step receives delayedSide by reference before
    // delayedMid by pointer.
    for (std::size_t i = 0; i < mid.size(); ++i)
        xover->step (mid[i], side[i], c.data(), out.low[i], out.high[i], out.delayedSide[i], &out.delayedMid[i]);
    return out;
}
} // namespace

TEST (XoverRT, ImpulseComesBackWhole3900SamplesLater)
{
    constexpr int kLength = 12000;
    constexpr int kAt = 1777; // not on a block boundary
    std::vector<float> mid (kLength, 0.0f), side (kLength, 0.0f);
    mid[kAt] = 1.0f;
    // A negative side impulse five samples after the mid one shows if the mid and side delays were
    // swapped or unequal.
    side[kAt + 5] = -0.5f;
    const Bands b = split (mid, side, designXover (48000.0, kSetting600Hz));

    for (int i = 0; i < kLength; ++i)
    {
        const float sum = b.low[static_cast<std::size_t> (i)] + b.high[static_cast<std::size_t> (i)];
        // Low plus high must rebuild the impulse at kAt + kLatency within 1e-6 and be near zero at
        // every other sample of the 12000.
        EXPECT_NEAR (sum, i == kAt + XoverRT::kLatency ? 1.0f : 0.0f, 1e-6f) << "at " << i;
        // Compared exactly: the delayed outputs must be a pure delay with no arithmetic on the
        // value.
        EXPECT_EQ (b.delayedMid[static_cast<std::size_t> (i)], i == kAt + XoverRT::kLatency ? 1.0f : 0.0f);
        EXPECT_EQ (b.delayedSide[static_cast<std::size_t> (i)], i == kAt + 5 + XoverRT::kLatency ? -0.5f : 0.0f);
    }
    // The low band is zero-phase: its impulse response is symmetric about the delayed impulse.
    const std::size_t centre = kAt + XoverRT::kLatency;
    // A positive centre tap keeps the symmetry check below from passing on an all-zero band.
    EXPECT_GT (b.low[centre], 0.0f);
    // Compares 199 taps on each side of the centre.
    for (std::size_t k = 1; k < 200; ++k)
        EXPECT_NEAR (b.low[centre - k], b.low[centre + k], 1e-6f) << "offset " << k;
}

TEST (XoverRT, BandsOfNoiseSumToTheDelayedInput)
{
    constexpr int kLength = 20000;
    const std::vector<float> mid = noise (1.0, kLength, 7);
    const std::vector<float> side = noise (0.5, kLength, 8);
    const Bands b = split (mid, side, designXover (44100.0, kSetting600Hz));
    for (int i = 0; i < kLength; ++i)
    {
        const std::size_t n = static_cast<std::size_t> (i);
        // Before the latency has passed the output is zero, since the delay starts empty.
        const float expected = i >= XoverRT::kLatency ? mid[n - XoverRT::kLatency] : 0.0f;
        ASSERT_NEAR (b.low[n] + b.high[n], expected, 1e-6f) << "at " << i;
        ASSERT_EQ (b.delayedSide[n], i >= XoverRT::kLatency ? side[n - XoverRT::kLatency] : 0.0f);
    }
}

// With an all-zero coefficient set, the low band is exactly silent and the high band equals the
// delayed mid bit for bit.
TEST (XoverRT, ZeroCoefficientsPutEverythingInTheHighBand)
{
    const std::vector<float> mid = noise (1.0, 8000, 3);
    const Bands b = split (mid, std::vector<float> (mid.size(), 0.0f), XoverCoefficients {});
    for (std::size_t i = 0; i < mid.size(); ++i)
    {
        ASSERT_EQ (b.low[i], 0.0f);
        ASSERT_EQ (b.high[i], b.delayedMid[i]);
    }
}

// One row of expected band shares for a sine at a given rate and frequency.
struct SplitCase
{
    double sampleRate;
    double frequency;
    double low;  // amplitude of the low band relative to the input
    double high; // amplitude of the high band
};

class XoverSplit : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P (XoverSplit, BandsCarryTheExpectedShareInPhase)
{
    const SplitCase c = GetParam();
    constexpr int kLength = 30000;
    const std::vector<float> mid = sine (c.frequency, c.sampleRate, 1.0, kLength);
    const Bands b = split (mid, std::vector<float> (kLength, 0.0f), designXover (c.sampleRate, kSetting600Hz));

    // The fit window starts well after the latency and ends before the 30000-sample signal runs
    // out.
    constexpr int kStart = 12000, kCount = 16000;
    // The delayed mid is the reference, so dividing by its complex amplitude removes the delay's
    // phase; at 600 Hz both ratios should come out as 0.5 + 0i.
    const auto input = fitSine (b.delayedMid, kStart, kCount, c.frequency, c.sampleRate);
    const auto low = fitSine (b.low, kStart, kCount, c.frequency, c.sampleRate) / input;
    const auto high = fitSine (b.high, kStart, kCount, c.frequency, c.sampleRate) / input;
    // An input amplitude near 1 confirms that the window and frequency used in the fit match the
    // signal.
    EXPECT_NEAR (std::abs (input), 1.0, 1e-4);
    // Linear phase: both bands stay in phase with the delayed input (real, non-negative ratios).
    EXPECT_NEAR (low.real(), c.low, 0.003);
    EXPECT_NEAR (high.real(), c.high, 0.003);
    EXPECT_NEAR (low.imag(), 0.0, 1e-3);
    EXPECT_NEAR (high.imag(), 0.0, 1e-3);
}

// 100 Hz lands almost entirely in the low band, 600 Hz is split evenly and 5000 Hz lands entirely
// in the high band, at 44.1 and 48 kHz and at the higher rates.
INSTANTIATE_TEST_SUITE_P (Frequencies, XoverSplit,
                          ::testing::Values (SplitCase { 48000, 100, 0.999, 0.001 }, SplitCase { 48000, 600, 0.5, 0.5 },
                                             SplitCase { 48000, 5000, 0.0, 1.0 }, SplitCase { 44100, 100, 0.999, 0.001 },
                                             SplitCase { 44100, 600, 0.5, 0.5 }, SplitCase { 44100, 5000, 0.0, 1.0 },
                                             SplitCase { 96000, 600, 0.5, 0.5 }, SplitCase { 192000, 5000, 0.0, 1.0 }));

TEST (XoverDesign, SixHundredHertzSectionHasUnityGainAtDc)
{
    // A constant through the zero-phase low band comes out whole: the section's DC gain is 1,
    // up to the rounding of its single-precision coefficients (well below 0.001 dB).
    const std::vector<float> mid (12000, 0.25f);
    const Bands b = split (mid, std::vector<float> (mid.size(), 0.0f), designXover (48000.0, kSetting600Hz));
    // Tolerance is relative: 3e-5 of the 0.25 input.
    EXPECT_NEAR (b.low.back(), 0.25f, 0.25f * 3e-5f);
    EXPECT_NEAR (b.high.back(), 0.0f, 0.25f * 3e-5f);
}
