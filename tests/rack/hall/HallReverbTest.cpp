/*
 * Tests ostdsp::HallReverb, which runs the 48000 Hz ConcertHall one sample late, either directly
 * at that rate or through an AtRate converter at other host rates. The tests pin the latency per
 * host rate and bit-identical output across call lengths and in-place buffers. They check exact
 * equality with the bare hall and with a hand-built AtRate chain. They also cover how decay and
 * diffusion settings turn into loop gains and survive prepare, exact silence, and that processing
 * with setter calls in between never allocates. run and fixedBlocks split the inputs into the call
 * lengths each test needs.
 */
#include "rack/hall/HallReverb.h"

#include "HallTestSignals.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using hall_test::Stereo;
using ostdsp::HallReverb;

Stereo run (HallReverb& reverb, const std::vector<float>& left, const std::vector<float>& right, const std::vector<int>& blocks)
{
    Stereo out { std::vector<float> (left.size()), std::vector<float> (right.size()) };
    int done = 0;
    for (const int n : blocks)
    {
        reverb.process (left.data() + done, right.data() + done, out.left.data() + done, out.right.data() + done, n);
        done += n;
    }
    return out;
}

// Full blocks of size with a shorter last one: fixedBlocks(5000, 512) gives nine blocks of 512 and
// one of 392.
std::vector<int> fixedBlocks (int total, int size)
{
    std::vector<int> blocks;
    for (int done = 0; done < total; done += size)
        blocks.push_back (std::min (size, total - done));
    return blocks;
}

TEST (HallReverb, LatencyAtEveryHostRate)
{
    // The same latencies as the AtRate table for a one-sample routine, plus 1 at 48000 Hz where no
    // conversion runs; one reverb is prepared again for each rate.
    const std::pair<double, int> cases[] = {
        { 22050.0, 177 }, { 32000.0, 197 }, { 44100.0, 194 }, { 48000.0, 1 },
        { 88200.0, 320 }, { 96000.0, 340 }, { 176400.0, 540 }, { 192000.0, 579 },
    };
    HallReverb reverb;
    for (const auto& [rate, latency] : cases)
    {
        reverb.prepare (rate);
        EXPECT_EQ (reverb.latency(), latency) << rate;
    }
}

// At the hall's own rate the wrapper only regroups samples into pairs: any call lengths give the
// same sequence, and the first sample after prepare is the carried zero.
TEST (HallReverb, CallLengthsDoNotMatterAt48k)
{
    const int total = 12000;
    const auto left = hall_test::noise (total, 31);
    const auto right = hall_test::noise (total, 32);

    HallReverb whole;
    whole.prepare (48000.0);
    const auto reference = run (whole, left, right, fixedBlocks (total, total));
    EXPECT_EQ (reference.left[0], 0.0f);
    EXPECT_EQ (reference.right[0], 0.0f);

    // Odd sizes such as 1, 63, 65 and 511 matter because the hall renders pairs; leftover samples
    // must carry across calls so the output still equals the single call.
    for (const int size : { 1, 2, 63, 64, 65, 511 })
    {
        SCOPED_TRACE (size);
        HallReverb split;
        split.prepare (48000.0);
        const auto out = run (split, left, right, fixedBlocks (total, size));
        EXPECT_EQ (out.left, reference.left);
        EXPECT_EQ (out.right, reference.right);
    }

    HallReverb awkward;
    awkward.prepare (48000.0);
    const auto out = run (awkward, left, right, hall_test::awkwardBlocks (total));
    EXPECT_EQ (out.left, reference.left);
    EXPECT_EQ (out.right, reference.right);
}

// processAt48k is the hall's own output one sample late.
TEST (HallReverb, RunsTheHallOneSampleLate)
{
    const int total = 9600;
    const auto left = hall_test::noise (total, 33);
    const auto right = hall_test::noise (total, 34);

    HallReverb reverb;
    reverb.prepare (48000.0);
    const auto out = run (reverb, left, right, fixedBlocks (total, 100));

    cresmere::ConcertHall hall;
    hall.prepare (48000.0);
    // The reference hall runs with 0 ms pre-delay, so the match also pins the pre-delay the
    // wrapper's hall uses.
    hall.setPreDelay (0.0f);
    std::vector<float> hallLeft (total), hallRight (total);
    // One render of all 9600 samples, an even count, so every reference sample is written.
    hall.render (left.data(), right.data(), hallLeft.data(), hallRight.data(), total);

    // Starts at 1 because output 0 is the carried zero; output i must equal hall sample i - 1
    // exactly.
    for (int i = 1; i < total; ++i)
    {
        ASSERT_EQ (out.left[static_cast<std::size_t> (i)], hallLeft[static_cast<std::size_t> (i - 1)]) << i;
        ASSERT_EQ (out.right[static_cast<std::size_t> (i)], hallRight[static_cast<std::size_t> (i - 1)]) << i;
    }
}

TEST (HallReverb, CallLengthsDoNotMatterWhenResampling)
{
    const int total = 8000;
    const auto left = hall_test::noise (total, 35);
    const auto right = hall_test::noise (total, 36);
    for (const double rate : { 44100.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        HallReverb whole, split;
        whole.prepare (rate);
        split.prepare (rate);
        const auto a = run (whole, left, right, fixedBlocks (total, total));
        // At 44100 and 96000 Hz the AtRate path is active; one whole call and awkwardBlocks must
        // give identical samples.
        const auto b = run (split, left, right, hall_test::awkwardBlocks (total));
        EXPECT_EQ (a.left, b.left);
        EXPECT_EQ (a.right, b.right);
    }
}

TEST (HallReverb, InPlaceProcessingMatchesSeparateBuffers)
{
    // 48000 covers the pair-regrouping path and 44100 the resampling path, each with input and
    // output in the same buffer.
    for (const double rate : { 48000.0, 44100.0 })
    {
        SCOPED_TRACE (rate);
        const auto left = hall_test::noise (5000, 37);
        const auto right = hall_test::noise (5000, 38);
        HallReverb separate, inPlace;
        separate.prepare (rate);
        inPlace.prepare (rate);
        const auto expected = run (separate, left, right, fixedBlocks (5000, 512));

        auto bufferLeft = left;
        auto bufferRight = right;
        for (int done = 0; done < 5000; done += 512)
        {
            const int n = std::min (512, 5000 - done);
            inPlace.process (bufferLeft.data() + done, bufferRight.data() + done, bufferLeft.data() + done, bufferRight.data() + done, n);
        }
        EXPECT_EQ (bufferLeft, expected.left);
        EXPECT_EQ (bufferRight, expected.right);
    }
}

TEST (HallReverb, EachInputFeedsBothOutputs)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (const bool fromLeft : { true, false })
        {
            SCOPED_TRACE (testing::Message() << rate << (fromLeft ? " left in" : " right in"));
            HallReverb reverb;
            reverb.prepare (rate);
            // One second of samples at each rate.
            const int total = static_cast<int> (rate);
            const auto pulse = hall_test::impulse (total);
            const std::vector<float> silence (pulse.size(), 0.0f);
            const auto out = run (reverb, fromLeft ? pulse : silence, fromLeft ? silence : pulse, fixedBlocks (total, 512));
            EXPECT_GT (hall_test::energy (out.left, 0, total), 1.0e-3);
            EXPECT_GT (hall_test::energy (out.right, 0, total), 1.0e-3);
        }
    }
}

// A longer decay setting leaves more of the tail at every later moment.
TEST (HallReverb, TailGrowsWithTheDecaySetting)
{
    for (const double rate : { 48000.0, 44100.0 })
    {
        SCOPED_TRACE (rate);
        // Renders 1.5 s and measures energy from total / 3, after the first half second, so only
        // the later tail counts.
        const int total = static_cast<int> (rate * 1.5);
        const auto pulse = hall_test::impulse (total);
        // Starting at -1 lets the first setting, decay 0, pass with any non-negative energy; each
        // later setting must then beat the one before.
        double previous = -1.0;
        for (const float decay : { 0.0f, 0.1f, 0.25f, 0.42048031f, 0.6f, 0.8f, 1.0f })
        {
            SCOPED_TRACE (decay);
            HallReverb reverb;
            reverb.prepare (rate);
            reverb.setDecay (decay);
            const auto out = run (reverb, pulse, pulse, fixedBlocks (total, 512));
            const double late = hall_test::energy (out.left, total / 3, total) + hall_test::energy (out.right, total / 3, total);
            EXPECT_GT (late, previous);
            previous = late;
        }
    }
}

// The hall's voicing gains are the ones its 4 s decay setting produces, and each setting's time
// loses 60 dB over a full loop: high band in T, low band in 1.5 T.
TEST (HallReverb, DecayTurnsIntoSixtyDecibelLoopGains)
{
    HallReverb reverb;
    reverb.prepare (44100.0);
    const cresmere::ConcertHall::Parameters voicing;
    // The default Parameters object holds the voicing; feeding its decay back through setDecay
    // must reproduce its gainHigh and gainLow within 1e-6.
    reverb.setDecay (voicing.decay);
    EXPECT_NEAR (reverb.hall().parameters().gainHigh, voicing.gainHigh, 1.0e-6f);
    EXPECT_NEAR (reverb.hall().parameters().gainLow, voicing.gainLow, 1.0e-6f);

    // Decay settings paired with their times: 0 gives 0.2 s, 0.42048031 gives 4 s and 1 gives 70
    // s.
    const std::pair<float, double> cases[] = { { 0.0f, 0.2 }, { 0.42048031f, 4.0 }, { 1.0f, 70.0 } };
    for (const auto& [decay, seconds] : cases)
    {
        SCOPED_TRACE (decay);
        reverb.setDecay (decay);
        const auto& p = reverb.hall().parameters();
        EXPECT_EQ (p.decay, decay);
        const auto loopsIn = [&p] (double time) { return 2.0 * 24000.0 * time / p.loopLength; };
        // 0.001 is -60 dB as an amplitude ratio. Raised to the number of loops in the time, the
        // high-band gain must land on 0.001 within 1e-5; the low band gets 1.5 times as long.
        EXPECT_NEAR (std::pow (static_cast<double> (p.gainHigh), loopsIn (seconds)), 0.001, 1.0e-5);
        EXPECT_NEAR (std::pow (static_cast<double> (p.gainLow), loopsIn (1.5 * seconds)), 0.001, 1.0e-5);
    }
}

// prepare forgets what was applied but the hall keeps it: the settings stay in force until the
// next setter call, which then always applies.
TEST (HallReverb, SettingsSurvivePrepareAndApplyAgainAfterIt)
{
    HallReverb reverb;
    reverb.prepare (48000.0);
    reverb.setDiffusion (0.3f);
    reverb.setDecay (0.9f);
    const float gainHigh = reverb.hall().parameters().gainHigh;
    // Preparing at a new rate keeps the hall's diffusion and loop gain from before; the
    // setDiffusion call after it must still reach the hall.
    reverb.prepare (96000.0);
    EXPECT_EQ (reverb.hall().parameters().diffusion1, 0.3f);
    EXPECT_EQ (reverb.hall().parameters().diffusion2, 0.3f);
    EXPECT_EQ (reverb.hall().parameters().gainHigh, gainHigh);
    reverb.setDiffusion (0.7f);
    EXPECT_EQ (reverb.hall().parameters().diffusion1, 0.7f);
}

// At 44100 Hz the output is the 48000 Hz hall behind the resampler.
TEST (HallReverb, ResampledOutputIsTheHallAtItsOwnRate)
{
    const int total = 6000;
    const auto left = hall_test::noise (total, 39);
    const auto right = hall_test::noise (total, 40);

    HallReverb reverb;
    reverb.prepare (44100.0);
    const auto out = run (reverb, left, right, fixedBlocks (total, 512));

    HallReverb atOwnRate;
    atOwnRate.prepare (48000.0);
    ostdsp::AtRate converter;
    converter.prepare (44100.0, 48000.0, 1);
    std::vector<float> expectedLeft (total), expectedRight (total);
    // The expected output is built by hand: an AtRate with routine latency 1 around processAt48k,
    // run as one 6000-sample call. It must match the reverb's 512-sample blocks exactly.
    converter.process (left.data(), right.data(), expectedLeft.data(), expectedRight.data(), total,
                       [&atOwnRate] (float* l, float* r, int n) { atOwnRate.processAt48k (l, r, l, r, n); });
    EXPECT_EQ (out.left, expectedLeft);
    EXPECT_EQ (out.right, expectedRight);
}

TEST (HallReverb, SilenceInGivesSilenceOut)
{
    for (const double rate : { 44100.0, 48000.0, 192000.0 })
    {
        HallReverb reverb;
        reverb.prepare (rate);
        const std::vector<float> silence (8192, 0.0f);
        // Exact zeros are required at every rate, including 192000 Hz with its input filter.
        const auto out = run (reverb, silence, silence, fixedBlocks (8192, 512));
        EXPECT_EQ (hall_test::firstNonZero (out.left), -1) << rate;
        EXPECT_EQ (hall_test::firstNonZero (out.right), -1) << rate;
    }
}

TEST (HallReverb, NeverAllocatesWhileProcessing)
{
    // When allocations are not counted every scope reports 0, so the test would check nothing; it
    // is skipped instead.
    if (! TWV_TEST_COUNTS_ALLOCATIONS)
        GTEST_SKIP() << "allocations are not counted under a sanitizer";

    for (const double rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        HallReverb reverb;
        reverb.prepare (rate);
        const auto left = hall_test::noise (20000, 41);
        const auto right = hall_test::noise (20000, 42);
        std::vector<float> outLeft (left.size()), outRight (right.size());

        const auto blocks = hall_test::awkwardBlocks (20000);

        // The scope starts after prepare, the buffers and the block list exist, so only the setter
        // and process calls are counted.
        twv::test::AllocationScope scope;
        int done = 0;
        float decay = 0.2f;
        for (const int n : blocks)
        {
            reverb.setDecay (decay);
            reverb.setDiffusion (1.0f - decay);
            // decay climbs by 0.05 per block and wraps to 0.1 once above 0.9, with diffusion
            // moving the other way, so both setters get a new value before every block.
            decay = decay > 0.9f ? 0.1f : decay + 0.05f;
            reverb.process (left.data() + done, right.data() + done, outLeft.data() + done, outRight.data() + done, n);
            done += n;
        }
        // A final 4096-sample call from the start of the buffers is counted in the same scope.
        reverb.process (left.data(), right.data(), outLeft.data(), outRight.data(), 4096);
        EXPECT_EQ (scope.count(), 0);
    }
}

TEST (HallReverb, AllocationCounterSeesAllocations)
{
    if (! TWV_TEST_COUNTS_ALLOCATIONS)
        GTEST_SKIP() << "allocations are not counted under a sanitizer";
    twv::test::AllocationScope scope;
    // new creates the vector object and the vector allocates its 100 floats, giving at least two
    // counts; this shows the counter is live, so a zero count elsewhere means something.
    auto* block = new std::vector<float> (100);
    delete block;
    EXPECT_GE (scope.count(), 2);
}
} // namespace
