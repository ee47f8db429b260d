#include "SignalTools.h"

#include "rack/plintor/PlintorMath.h"
#include "rack/plintor/TruePeakStage.h"

#include <gtest/gtest.h>

using namespace plintor;
using namespace plintor_test;

namespace
{
constexpr float kThreeMsRelease48k = 0.014173f; // 1 - exp(-2.2 / (0.003 * 48000))

struct StereoOut
{
    std::vector<float> left, right;
};

StereoOut run (double fs, const std::vector<float>& left, const std::vector<float>& right,
               float release = kThreeMsRelease48k, float link = 0.75f)
{
    TruePeakStage stage;
    stage.build (fs);
    const TruePeakControls controls { kCeiling, kInverseCeiling, release, link };
    StereoOut out { left, right };
    for (std::size_t i = 0; i < left.size(); ++i)
        stage.process (out.left[i], out.right[i], controls);
    return out;
}
} // namespace

TEST (PlintorMath, FastApproximationsGiveTheLevelsTheEngineIsTunedTo)
{
    EXPECT_FLOAT_EQ (fastInverseSqrt (1.0f), 0.99830717f);
    EXPECT_NEAR (kCeiling * fastInverseSqrt (kCeiling * kCeiling), 0.9983108f, 1e-7f);
    EXPECT_NEAR (fastLog (1.0f), 0.0f, 1e-6f);
    for (float x : { 0.001f, 0.1f, 0.5f, 0.9f, 2.0f, 37.0f })
        EXPECT_NEAR (fastLog (x), std::log (x), 0.01f) << x;
    for (float d : { 0.0f, -0.25f, -1.0f, -3.7f, -20.0f })
        EXPECT_NEAR (fastPow2 (d) / std::exp2 (d), 1.0f, 0.006f) << d; // a cubic of the fraction
    // Far below the smallest normal number the power is 0, not a scrambled bit pattern.
    EXPECT_EQ (fastPow2 (-140.0f), 0.0f);
    EXPECT_EQ (fastPow2 (-1e30f), 0.0f);
}

TEST (Polyphase, EveryPhaseInterpolatesASineBetweenTheSamples)
{
    for (const double fs : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        const int L = fs <= 50000 ? 8 : (fs <= 100000 ? 4 : 2);
        std::vector<float> h;
        designPolyphase (fs, L, h);
        ASSERT_EQ (h.size(), static_cast<std::size_t> (L * kPolyphaseTaps));
        for (const double frequency : { 100.0, 5000.0, 15000.0 })
        {
            // Phase p at time t estimates the signal at t - 16 - p / L.
            constexpr int kAt = 200;
            for (int p = 0; p < L; ++p)
            {
                double y = 0;
                for (int k = 0; k < kPolyphaseTaps; ++k)
                    y += h[static_cast<std::size_t> (p * kPolyphaseTaps + k)] * std::sin (2 * kPi * frequency * (kAt - k) / fs);
                const double expected = std::sin (2 * kPi * frequency * (kAt - kPolyphaseCentre - static_cast<double> (p) / L) / fs);
                EXPECT_NEAR (y, expected, 0.002) << fs << " Hz rate, " << frequency << " Hz, phase " << p;
            }
        }
    }
}

struct RateCase
{
    double fs;
    int oversampling, smoothing, hold, gainDelay;
};

class TruePeakRates : public ::testing::TestWithParam<RateCase>
{
};

TEST_P (TruePeakRates, SizesFollowTheRateWhileTheDelayStays305)
{
    const RateCase c = GetParam();
    TruePeakStage stage;
    stage.build (c.fs);
    EXPECT_EQ (stage.oversampling(), c.oversampling);
    EXPECT_EQ (stage.smoothingLength(), c.smoothing);
    EXPECT_EQ (stage.holdLength(), c.hold);
    EXPECT_EQ (stage.gainDelayLength(), c.gainDelay);

    // A 1 kHz sine well below the ceiling passes with the stage's unity gain, 305 samples late.
    const std::vector<float> in = sine (1000.0, c.fs, 0.5, 4000);
    const StereoOut out = run (c.fs, in, in);
    for (std::size_t i = 0; i < in.size(); ++i)
    {
        const float expected = i < TruePeakStage::kSignalDelay ? 0.0f : kUnityGain * in[i - TruePeakStage::kSignalDelay];
        ASSERT_NEAR (out.left[i], expected, 1e-6f) << "at " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, TruePeakRates,
                          ::testing::Values (RateCase { 44100, 8, 8, 26, 281 }, RateCase { 48000, 8, 10, 29, 279 },
                                             RateCase { 88200, 4, 18, 53, 271 }, RateCase { 96000, 4, 20, 58, 269 },
                                             RateCase { 176400, 2, 36, 106, 253 }, RateCase { 192000, 2, 38, 115, 251 },
                                             RateCase { 384000, 1, 76, 230, 213 }));

TEST (TruePeakStage, ASpikeIsCaughtFromTheSamplesBeforeIt)
{
    // A spike of 2.0 on a steady 0.1: the gain starts falling smoothing - 1 samples before the
    // spike, has its full reduction at it and comes back after the hold with the release.
    constexpr int kSpike = 1000, kLength = 4000;
    std::vector<float> in (kLength, 0.1f);
    in[kSpike] = 2.0f;
    const StereoOut out = run (48000.0, in, in);

    constexpr int kAt = kSpike + TruePeakStage::kSignalDelay;
    constexpr int kSmoothing = 10;
    EXPECT_NEAR (out.left[kAt], kCeiling * kUnityGain, 2e-4f);
    EXPECT_FLOAT_EQ (out.left[kAt - kSmoothing], 0.1f * kUnityGain);
    EXPECT_LT (out.left[kAt - kSmoothing + 1], 0.1f * kUnityGain);
    EXPECT_LT (out.left[kAt + 20], 0.06f);                       // still held
    EXPECT_NEAR (out.left[kAt + 20 + 2000], 0.1f * kUnityGain, 1e-6f); // released
}

TEST (TruePeakStage, TheQuietChannelFollowsThreeQuartersOfTheLoudOnesReduction)
{
    constexpr int kSpike = 1000;
    std::vector<float> left (2000, 0.1f), right (2000, 0.1f);
    left[kSpike] = 2.0f;
    const StereoOut out = run (48000.0, left, right);
    const std::size_t at = kSpike + TruePeakStage::kSignalDelay;
    const float leftGain = out.left[at] / 2.0f;
    const float rightGain = out.right[at] / 0.1f;
    EXPECT_NEAR (rightGain, kUnityGain + (leftGain - kUnityGain) * 0.75f, 1e-5f);

    const StereoOut unlinked = run (48000.0, left, right, kThreeMsRelease48k, 0.0f);
    EXPECT_NEAR (unlinked.right[at], 0.1f * kUnityGain, 1e-7f);
}

TEST (TruePeakStage, PeaksBetweenSamplesAreHeldBelowTheCeiling)
{
    // A sine at a quarter of the rate sampled at 45 degrees: every sample is 0.707 of the peak,
    // so the samples stay under the ceiling while the waveform between them goes 1.6 dB over.
    constexpr double fs = 48000.0;
    const std::vector<float> in = sine (fs / 4, fs, 1.2, 6000, kPi / 4);
    ASSERT_LT (samplePeak (in), kCeiling);
    const StereoOut out = run (fs, in, in);
    const double peak = truePeak (out.left, 4000, out.left.size());
    EXPECT_LE (peak, kCeiling);
    EXPECT_GT (peak, kCeiling * 0.98);
}

TEST (TruePeakStage, BelowFiveKilohertzTheSmoothingIsEmptyAndTheOutputSilent)
{
    const std::vector<float> in = sine (100.0, 4000.0, 0.5, 2000);
    const StereoOut out = run (4000.0, in, in);
    EXPECT_EQ (samplePeak (out.left), 0.0f);
    EXPECT_EQ (samplePeak (out.right), 0.0f);
}

TEST (TruePeakStage, WithoutTheLinkAChannelsOutputIgnoresTheOtherChannelBitForBit)
{
    // The two rails share their registers, their quiet-stretch shortcuts (no peak estimate while
    // both channels are far below the ceiling, no new smoothing sums while both gains rest) and
    // their hold: the left channel must come out the same beside a silent right channel, which
    // lets every shortcut run, as beside a loud one, which lets none run.
    for (const double fs : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        std::vector<float> left = noise (0.05, 3000, 5);
        const std::vector<float> sampledUnderTheCeiling = sine (fs / 4, fs, 1.2, 3000, kPi / 4);
        const std::vector<float> loud = noise (1.6, 2000, 6);
        left.insert (left.end(), sampledUnderTheCeiling.begin(), sampledUnderTheCeiling.end());
        left.insert (left.end(), loud.begin(), loud.end());
        left.insert (left.end(), 4000, 0.02f);

        const std::vector<float> silent (left.size(), 0.0f);
        const std::vector<float> busy = noise (1.8, static_cast<int> (left.size()), 7);
        const StereoOut besideSilence = run (fs, left, silent, kThreeMsRelease48k, 0.0f);
        const StereoOut besideNoise = run (fs, left, busy, kThreeMsRelease48k, 0.0f);
        for (std::size_t i = 0; i < left.size(); ++i)
            ASSERT_EQ (besideSilence.left[i], besideNoise.left[i]) << fs << " Hz, sample " << i;
    }
}
