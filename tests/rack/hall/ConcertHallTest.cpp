/*
 * Tests cresmere::ConcertHall directly at 48000 Hz. The tests cover exact silence, pre-delay
 * length in samples, when an impulse first arrives, cross-feed between channels, independence from
 * block size, clearing on prepare, the effect of diffusion on echo density, and that render works
 * on sample pairs. renderHall splits the input into fixed blocks. preparedHall returns a hall
 * prepared at kRate, then given a pre-delay in milliseconds.
 */
#include "rack/hall/ConcertHall.h"

#include "HallTestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using hall_test::Stereo;
using hall_test::energy;
using hall_test::firstNonZero;

constexpr double kRate = 48000.0;
// Compared with ==, so it must match the dry gain the hall applies bit for bit.
constexpr float kDryGain = -4.3708262e-8f;

Stereo renderHall (cresmere::ConcertHall& hall, const std::vector<float>& left, const std::vector<float>& right, int block)
{
    Stereo out { std::vector<float> (left.size()), std::vector<float> (right.size()) };
    const int total = static_cast<int> (left.size());
    // The last block is shorter when block does not divide the length; callers here pass even
    // sizes because render leaves the last sample of an odd count unwritten.
    for (int done = 0; done < total; done += block)
    {
        const int n = std::min (block, total - done);
        hall.render (left.data() + done, right.data() + done, out.left.data() + done, out.right.data() + done, n);
    }
    return out;
}

cresmere::ConcertHall preparedHall (float preDelayMs)
{
    cresmere::ConcertHall hall;
    hall.prepare (kRate);
    hall.setPreDelay (preDelayMs);
    return hall;
}

TEST (ConcertHall, SilenceGivesExactSilence)
{
    auto hall = preparedHall (20.0f);
    const std::vector<float> silence (4800, 0.0f);
    const auto out = renderHall (hall, silence, silence, 64);
    EXPECT_EQ (firstNonZero (out.left), -1);
    EXPECT_EQ (firstNonZero (out.right), -1);
}

TEST (ConcertHall, PreDelayLengthFollowsTheRate)
{
    cresmere::ConcertHall hall;
    hall.prepare (kRate);
    // With no setPreDelay call the length is 960, which at 48 samples per millisecond is 20 ms; 0
    // ms still gives the minimum of 1 sample.
    EXPECT_EQ (hall.preDelayLength(), 960);
    hall.setPreDelay (0.0f);
    EXPECT_EQ (hall.preDelayLength(), 1);
    hall.setPreDelay (0.03f); // 1.44 samples rounds to 1
    EXPECT_EQ (hall.preDelayLength(), 1);
    hall.setPreDelay (0.04f); // 1.92 rounds to 2
    EXPECT_EQ (hall.preDelayLength(), 2);
}

// The decimated input waits 480 core steps in its ring, and the shortest way through the tank to
// an output tap (right input through the right half's two diffusers to the tap at 7708) takes 100
// more: nothing may come out before 2 x 580 samples plus the pre-delay.
TEST (ConcertHall, ImpulseArrivesAfterTheInputDelayAndShortestPath)
{
    struct Case { const char* name; bool left; bool right; int preDelayMs; int preDelaySamples; };
    const Case cases[] = {
        { "both, no pre-delay", true, true, 0, 1 },
        { "left only", true, false, 0, 1 },
        { "right only", false, true, 0, 1 },
        { "both, 20 ms", true, true, 20, 960 },
    };
    // This is 1160 samples; in the 20 ms case the first wet sample must therefore fall in [2120,
    // 4120).
    constexpr int kShortestPathSamples = 2 * (480 + 100);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto hall = preparedHall (static_cast<float> (c.preDelayMs));
        const auto pulse = hall_test::impulse (24000);
        const std::vector<float> silence (pulse.size(), 0.0f);
        const auto out = renderHall (hall, c.left ? pulse : silence, c.right ? pulse : silence, 64);

        // The tiny dry gain lets the impulse itself through at once, and nothing else until the
        // tank's first tap.
        EXPECT_EQ (out.left[0], c.left ? kDryGain : 0.0f);
        EXPECT_EQ (out.right[0], c.right ? kDryGain : 0.0f);
        const auto firstWet = [] (const std::vector<float>& channel)
        {
            for (std::size_t i = 1; i < channel.size(); ++i)
                if (channel[i] != 0.0f)
                    return static_cast<int> (i);
            // A channel with no wet sample returns a huge index so it never wins the std::min
            // below; sample 0 is skipped because it carries only the dry impulse.
            return 1 << 30;
        };
        const int first = std::min (firstWet (out.left), firstWet (out.right));
        EXPECT_GE (first, kShortestPathSamples + c.preDelaySamples);
        EXPECT_LT (first, kShortestPathSamples + c.preDelaySamples + 2000);
    }
}

TEST (ConcertHall, EachInputFeedsBothOutputs)
{
    for (const bool fromLeft : { true, false })
    {
        SCOPED_TRACE (fromLeft ? "left input" : "right input");
        auto hall = preparedHall (0.0f);
        const auto pulse = hall_test::impulse (48000);
        const std::vector<float> silence (pulse.size(), 0.0f);
        const auto out = renderHall (hall, fromLeft ? pulse : silence, fromLeft ? silence : pulse, 64);
        // Both sides must get energy above 1e-3 over the second whichever channel got the impulse,
        // so the tank must cross the channels.
        EXPECT_GT (energy (out.left, 0, 48000), 1.0e-3);
        EXPECT_GT (energy (out.right, 0, 48000), 1.0e-3);
    }
}

TEST (ConcertHall, BlockSizeDoesNotChangeTheOutput)
{
    const auto left = hall_test::noise (9600, 1);
    const auto right = hall_test::noise (9600, 2);
    auto whole = preparedHall (20.0f);
    auto halves = preparedHall (20.0f);
    auto pairs = preparedHall (20.0f);
    // Blocks of 64, 32 and 2 are all even and all divide 9600, so every sample is rendered and the
    // outputs must match exactly.
    const auto reference = renderHall (whole, left, right, 64);
    const auto split = renderHall (halves, left, right, 32);
    const auto tiny = renderHall (pairs, left, right, 2);
    EXPECT_EQ (reference.left, split.left);
    EXPECT_EQ (reference.right, split.right);
    EXPECT_EQ (reference.left, tiny.left);
    EXPECT_EQ (reference.right, tiny.right);
}

TEST (ConcertHall, PrepareClearsTheTail)
{
    auto hall = preparedHall (0.0f);
    const auto left = hall_test::noise (4800, 3);
    renderHall (hall, left, left, 64);
    // Preparing again at the same rate must wipe the delay lines and filters: silence afterwards
    // must give exact zeros, not the end of the noise's tail.
    hall.prepare (kRate);
    const std::vector<float> silence (4800, 0.0f);
    const auto out = renderHall (hall, silence, silence, 64);
    EXPECT_EQ (firstNonZero (out.left), -1);
    EXPECT_EQ (firstNonZero (out.right), -1);
}

// With every allpass coefficient at 0 the tank is plain delays: a few strong echoes instead of a
// dense tail, so the tail's peak stands far higher above its average level.
TEST (ConcertHall, DiffusionZeroLeavesSparseEchoes)
{
    const auto crestFactor = [] (float diffusion)
    {
        auto hall = preparedHall (0.0f);
        hall.parameters().diffusion1 = diffusion;
        hall.parameters().diffusion2 = diffusion;
        const auto pulse = hall_test::impulse (48000);
        const auto out = renderHall (hall, pulse, pulse, 64);
        // Measures from sample 12000 (0.25 s) to 48000, past the first arrivals, so the crest
        // factor reflects the tail.
        const int from = 12000;
        const int to = 48000;
        float peak = 0.0f;
        for (int i = from; i < to; ++i)
            peak = std::max (peak, std::abs (out.left[static_cast<std::size_t> (i)]));
        const double rms = std::sqrt (energy (out.left, from, to) / (to - from));
        return static_cast<double> (peak) / rms;
    };
    // Plain delays must give a crest factor more than twice that of full diffusion.
    EXPECT_GT (crestFactor (0.0f), 2.0 * crestFactor (1.0f));
}

TEST (ConcertHall, OddCountLeavesTheLastSampleUntouched)
{
    auto hall = preparedHall (0.0f);
    const auto left = hall_test::noise (63, 4);
    // Outputs start at 7 so any write shows; 63 samples make 31 pairs, leaving index 62 as it was.
    std::vector<float> outLeft (63, 7.0f), outRight (63, 7.0f);
    hall.render (left.data(), left.data(), outLeft.data(), outRight.data(), 63);
    EXPECT_EQ (outLeft[62], 7.0f);
    EXPECT_EQ (outRight[62], 7.0f);
}
} // namespace
