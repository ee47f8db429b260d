/*
 * Tests PlintorStream directly: its latency, which is fixed in samples across rates, silence and
 * mono symmetry, the ceiling on sample peaks, and a small allowance for peaks between samples. It
 * also covers when knob changes take effect against the update interval, the level a threshold
 * holds, processing without allocation, and huge inputs. runStream passes the settings to
 * setParams before every block, as the limiter slot does, and processes in place by giving the
 * same buffers as input and output. withThreshold starts from the defaults and changes only each
 * band's threshold entry.
 */
#include "SignalTools.h"
#include "support/AllocationCounter.h"

#include "rack/plintor/PlintorStream.h"

#include <gtest/gtest.h>

#include <memory>

using namespace plintor;
using namespace plintor_test;

namespace
{

// The band threshold setting for a level in dB (0 to -25).
double thresholdSetting (double db) { return 1.0 - std::sqrt (-db) / 5.0; }

// Every band gets the same threshold. -12 dB, for instance, maps to 1 - sqrt(12) / 5, about 0.307.
StreamSettings withThreshold (double db)
{
    StreamSettings s = streamDefaults();
    for (int band = 0; band < kBandCount; ++band)
        s[static_cast<std::size_t> (bandSetting (kSettingBandThreshold, band))] = thresholdSetting (db);
    return s;
}

// Runs a stereo signal through a freshly prepared stream in blocks, handing it the settings
// before every block as the limiter module does.
Stereo runStream (PlintorStream& stream, const Stereo& in, int block, const StreamSettings& settings)
{
    Stereo out = in;
    const int length = static_cast<int> (in.left.size());
    for (int start = 0; start < length; start += block)
    {
        const int n = std::min (block, length - start);
        // Settings are passed again before every block even when unchanged, as the limiter slot
        // does.
        stream.setParams (settings, false);
        // Input and output pointers are the same, so the stream must work in place.
        stream.process (out.left.data() + start, out.right.data() + start, out.left.data() + start,
                        out.right.data() + start, n);
    }
    return out;
}

Stereo runFresh (double fs, const Stereo& in, int block = 512, const StreamSettings& settings = streamDefaults())
{
    // A heap-built stream per run, prepared for the block size used, so no state carries between
    // runs.
    auto stream = std::make_unique<PlintorStream>();
    stream->prepare (fs, block);
    return runStream (*stream, in, block, settings);
}
} // namespace

TEST (PlintorStream, ReportsTheSameLatencyAtEveryRate)
{
    EXPECT_EQ (PlintorStream::kLatency, 4220);
    for (const double fs : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        constexpr int kAt = 100;
        Stereo in { std::vector<float> (6000, 0.0f), std::vector<float> (6000, 0.0f) };
        in.left[kAt] = 0.5f;
        const Stereo out = runFresh (fs, in);
        for (std::size_t i = 0; i < out.left.size(); ++i)
        {
            // An impulse of 0.5 at sample 100 must reappear as exactly 0.5 * kUnityGain at sample
            // 4320 at every rate. Every other sample, and the silent right channel, must stay
            // within 2e-6 of zero.
            const float expected = i == kAt + PlintorStream::kLatency ? 0.5f * kUnityGain : 0.0f;
            ASSERT_NEAR (out.left[i], expected, 2e-6f) << fs << " Hz, sample " << i;
            ASSERT_NEAR (out.right[i], 0.0f, 2e-6f) << fs << " Hz, sample " << i;
        }
    }
}

TEST (PlintorStream, SilenceStaysSilentAndMonoStaysMono)
{
    const Stereo silent { std::vector<float> (9000, 0.0f), std::vector<float> (9000, 0.0f) };
    const Stereo quiet = runFresh (48000.0, silent);
    EXPECT_EQ (samplePeak (quiet.left), 0.0f);
    EXPECT_EQ (samplePeak (quiet.right), 0.0f);

    const std::vector<float> mono = noise (3.0, 12000, 5);
    const Stereo out = runFresh (48000.0, { mono, mono }, 512, withThreshold (-6.0));
    // Identical channels must give bit-identical outputs even while the -6 dB threshold is
    // limiting.
    EXPECT_EQ (out.left, out.right);
    EXPECT_GT (samplePeak (out.left), 0.5f);
}

namespace
{
enum class Drive
{
    noise,
    square,
    clicks
};

// Test signals 20 dB above the ceiling.
Stereo driven (Drive kind, double fs, int length)
{
    // An amplitude of 10 is 20 dB over full scale.
    constexpr double kPush = 10.0;
    switch (kind)
    {
        case Drive::noise:
            return { noise (kPush, length, 11), noise (kPush, length, 12) };
        case Drive::square:
        {
            Stereo s { std::vector<float> (static_cast<std::size_t> (length)), std::vector<float> (static_cast<std::size_t> (length)) };
            // The square is near 220 Hz: 218 samples per period at 48 kHz. The right channel runs
            // 7 samples longer with a one-third duty and a -5 low level, so the two channels
            // differ.
            const int period = static_cast<int> (fs / 220.0);
            for (int i = 0; i < length; ++i)
            {
                s.left[static_cast<std::size_t> (i)] = (i % period) < period / 2 ? kPush : -kPush;
                s.right[static_cast<std::size_t> (i)] = (i % (period + 7)) < period / 3 ? kPush : -0.5f * kPush;
            }
            return s;
        }
        case Drive::clicks:
        {
            Stereo s { noise (0.05, length, 13), noise (0.05, length, 14) };
            // A click every 977 samples from sample 300, with the right channel's click one sample
            // after the left's and opposite in sign, over quiet noise.
            for (int i = 300; i < length; i += 977)
            {
                s.left[static_cast<std::size_t> (i)] = kPush;
                s.right[static_cast<std::size_t> (i + 1)] = -kPush;
            }
            return s;
        }
    }
    // Reached only for a value outside the three enumerators.
    return {};
}

struct CeilingCase
{
    Drive kind;
    double fs;
    double thresholdDb;
};

class PlintorCeiling : public ::testing::TestWithParam<CeilingCase>
{
};
} // namespace

TEST_P (PlintorCeiling, SamplePeaksNeverPassTheCeiling)
{
    const CeilingCase c = GetParam();
    const Stereo out = runFresh (c.fs, driven (c.kind, c.fs, 30000), 512, withThreshold (c.thresholdDb));
    // Checked over the whole output, including the latency stretch.
    EXPECT_LE (samplePeak (out.left), kCeiling);
    EXPECT_LE (samplePeak (out.right), kCeiling);
    // Checked from sample kLatency on, so the signal passes limited rather than being muted.
    EXPECT_GT (samplePeak (out.left, PlintorStream::kLatency), 0.2f); // something did come through
}

INSTANTIATE_TEST_SUITE_P (
    Drives, PlintorCeiling,
    ::testing::Values (CeilingCase { Drive::noise, 44100, 0 }, CeilingCase { Drive::noise, 48000, -12 },
                       CeilingCase { Drive::noise, 96000, 0 }, CeilingCase { Drive::noise, 192000, -24 },
                       CeilingCase { Drive::square, 44100, -3 }, CeilingCase { Drive::square, 48000, 0 },
                       CeilingCase { Drive::square, 96000, -12 }, CeilingCase { Drive::clicks, 44100, 0 },
                       CeilingCase { Drive::clicks, 48000, -6 }, CeilingCase { Drive::clicks, 96000, 0 }));

TEST (PlintorStream, BandLimitedMusicStaysBelowTheCeilingBetweenSamples)
{
    // Four partials up to 15 kHz, 20 dB over the ceiling. The peak estimate is an
    // approximation, so a small overshoot between samples is allowed.
    constexpr double fs = 48000.0;
    constexpr int kLength = 16000;
    Stereo in { std::vector<float> (kLength, 0.0f), std::vector<float> (kLength, 0.0f) };
    const double partials[][2] = { { 180, 0.0 }, { 2900, 1.1 }, { 8100, 2.3 }, { 14900, 0.4 } };
    for (const auto& p : partials)
    {
        const auto left = sine (p[0], fs, 3.0, kLength, p[1]);
        const auto right = sine (p[0] * 1.01, fs, 2.5, kLength, p[1] + 0.5);
        for (std::size_t i = 0; i < in.left.size(); ++i)
        {
            in.left[i] += left[i];
            in.right[i] += right[i];
        }
    }
    const Stereo out = runFresh (fs, in);
    // 10^(0.1/20) is about 1.0116, allowing a 0.1 dB overshoot between samples.
    constexpr double kAllowance = 1.0116; // 0.1 dB
    // Measures over samples 9000 to 12000, after the limiter has settled.
    EXPECT_LE (truePeak (out.left, 9000, 12000), kCeiling * kAllowance);
    EXPECT_LE (truePeak (out.right, 9000, 12000), kCeiling * kAllowance);
}

struct IntervalCase
{
    double fs;
    int block;
    std::int64_t interval;
};

class PlintorInterval : public ::testing::TestWithParam<IntervalCase>
{
};

TEST_P (PlintorInterval, KnobChangesLandOnTheUpdateInterval)
{
    const IntervalCase c = GetParam();
    auto stream = std::make_unique<PlintorStream>();
    stream->prepare (c.fs, c.block);
    // Each expected interval is the fewest whole blocks covering 50 ms: at 48 kHz, 2400 samples,
    // that is 75 blocks of 32, 19 of 128 (2432) or 5 of 512 (2560). A single 4096-sample block
    // already covers it.
    ASSERT_EQ (stream->updateInterval(), c.interval);

    // A steady level of 1.5 in the low band, held by the band stage at its threshold and far
    // enough below the ceiling for the true-peak stage to pass it untouched: the output moves
    // exactly when the threshold control does and at no other time.
    const int length = static_cast<int> (7 * c.interval) + PlintorStream::kLatency;
    const std::vector<float> steady (static_cast<std::size_t> (length), 1.5f);
    // The -6 dB threshold is handed over one block after the update at 4 intervals, so it must
    // wait for the update at 5 intervals.
    const int changeAt = static_cast<int> (4 * c.interval) + c.block; // a block after an update
    Stereo out { std::vector<float> (steady.begin(), steady.begin() + changeAt),
                 std::vector<float> (steady.begin(), steady.begin() + changeAt) };
    out = runStream (*stream, out, c.block, withThreshold (-3.0));
    Stereo rest { std::vector<float> (steady.begin() + changeAt, steady.end()),
                  std::vector<float> (steady.begin() + changeAt, steady.end()) };
    // The second run continues the same stream, so only the settings change between the two
    // halves.
    rest = runStream (*stream, rest, c.block, withThreshold (-6.0));
    // Only the left channel is rejoined, since only it is checked.
    out.left.insert (out.left.end(), rest.left.begin(), rest.left.end());
    auto at = [&out] (int i) { return out.left[static_cast<std::size_t> (i)]; };

    // The band stage's output reaches the stream's output 320 samples later.
    constexpr int kAfterBands = PlintorStream::kBandDelay + TruePeakStage::kSignalDelay;
    // The move must begin at the fifth update plus the band and true-peak delays, and last one
    // interval.
    const int moveStart = static_cast<int> (5 * c.interval) + kAfterBands;
    const int moveEnd = moveStart + static_cast<int> (c.interval);
    const float before = at (moveStart - 1);
    // Levels within the fast logarithm's and power's error; rounding jitter far below a ramp step.
    EXPECT_NEAR (before, std::pow (10.0f, -3.0f / 20.0f) * kUnityGain, 5e-3f);
    for (int i = moveStart - 1000; i < moveStart; ++i)
        ASSERT_NEAR (at (i), before, 1e-6f) << "moved early, at " << i;
    for (int i = moveStart; i < moveEnd; ++i)
        ASSERT_LT (at (i), at (i - 1)) << "at " << i;
    const float after = at (moveEnd);
    EXPECT_NEAR (after, std::pow (10.0f, -6.0f / 20.0f) * kUnityGain, 5e-3f);
    for (int i = moveEnd; i < length; ++i)
        ASSERT_NEAR (at (i), after, 1e-6f) << "at " << i;
}

INSTANTIATE_TEST_SUITE_P (Blocks, PlintorInterval,
                          ::testing::Values (IntervalCase { 48000, 512, 2560 }, IntervalCase { 48000, 32, 2400 },
                                             IntervalCase { 48000, 128, 2432 }, IntervalCase { 44100, 512, 2560 },
                                             IntervalCase { 96000, 512, 5120 }, IntervalCase { 48000, 4096, 4096 }));

TEST (PlintorStream, ThresholdPullsALoudBandDownWithinItsAttack)
{
    // A 100 Hz tone at 0 dBFS against a -12 dB threshold settles near -12 dB in the output.
    constexpr double fs = 48000.0;
    const std::vector<float> tone = sine (100.0, fs, 1.0, 30000);
    const Stereo out = runFresh (fs, { tone, tone }, 512, withThreshold (-12.0));
    const float level = samplePeak (out.left, 20000);
    // The settled peak from sample 20000 must read -12 dB within 0.5 dB.
    EXPECT_NEAR (20.0f * std::log10 (level), -12.0f, 0.5f);
}

TEST (PlintorStream, ProcessingAllocatesNothing)
{
    auto stream = std::make_unique<PlintorStream>();
    stream->prepare (48000.0, 512);
    const std::vector<float> in = noise (5.0, 512, 21);
    std::vector<float> left (512), right (512);
    const StreamSettings settings = withThreshold (-9.0);
    const long before = twv::test::allocationsOnThisThread();
    for (int block = 0; block < 40; ++block)
    {
        stream->setParams (settings, false);
        // The same input buffer feeds both channels, with output to separate buffers. Forty
        // 512-sample blocks with settings passed each time must not allocate.
        stream->process (in.data(), in.data(), left.data(), right.data(), 512);
    }
    EXPECT_EQ (twv::test::allocationsOnThisThread(), before);
}

TEST (PlintorStream, HugeInputGivesFiniteOutputUnderTheCeiling)
{
    // Noise at amplitudes of 1e6 and 1e3 must still give finite samples no larger than the
    // ceiling, including the latency stretch.
    const Stereo out = runFresh (48000.0, { noise (1e6, 12000, 31), noise (1e3, 12000, 32) });
    for (std::size_t i = 0; i < out.left.size(); ++i)
    {
        ASSERT_TRUE (std::isfinite (out.left[i]) && std::isfinite (out.right[i])) << "at " << i;
        ASSERT_LE (std::abs (out.left[i]), kCeiling);
        ASSERT_LE (std::abs (out.right[i]), kCeiling);
    }
}
