/*
 * Checks the reverb slot: pre-delay shifts the whole response by the delay in samples, the delay
 * line holds 250 ms at each tested rate, latency and chunking are reported per rate, the tail knob
 * raises late energy for every unit, knobs map to decay and diffusion controls with the unit
 * scaling the time, and sub-chunk size never changes the output. The knobs are tail percent,
 * pre-delay ms, diffusion percent and a fourth left at 0.
 */
#include "SlotRun.h"

#include "core/unit/TidewendUnitTable.h"
#include "rack/modules/ReverbSlot.h"

#include <gtest/gtest.h>

namespace twv::test
{
namespace
{
namespace unitTable = ostrel::unit::tables::Tidewend;
using ostrel::unit::UnitCharacter;

// Raising the decay control to this power gives the reverberation time scale that the unit factor
// multiplies.
constexpr double kTimeExponent = 1.0 / 0.29765;

struct ShiftCase
{
    double rate;
    float preDelayMs;
    int shift;
};

class ReverbPreDelayTest : public ::testing::TestWithParam<ShiftCase>
{
};

// The hall is linear and (over whole resampler periods) time-invariant, so a pre-delay of p
// samples must show as the same output p samples later.
TEST_P (ReverbPreDelayTest, ShiftsTheReverbByThePreDelayInSamples)
{
    const auto [rate, preDelayMs, shift] = GetParam();
    // Each case keeps 4096 samples of response after the shift, so every comparison window is the
    // same length.
    const int length = shift + 4096;

    ReverbSlot plain, delayed;
    plain.prepare (rate, 512);
    delayed.prepare (rate, 512);
    auto reference = impulse (length), shifted = impulse (length);
    const float noDelay[4] = { 40.32f, 0.0f, 100.0f, 0.0f };
    const float withDelay[4] = { 40.32f, preDelayMs, 100.0f, 0.0f };
    runInChunks (plain, reference, noDelay);
    runInChunks (delayed, shifted, withDelay);

    EXPECT_GT (peak (reference.left, 0, length - shift), 1.0e-3f);
    // The first shift samples of the delayed run must be exactly zero, so no sound arrives before
    // the pre-delay.
    EXPECT_EQ (peak (shifted.left, 0, shift), 0.0f);
    // Sample i of the plain run must match sample i + shift of the delayed run on both channels.
    for (int i = 0; i + shift < length; ++i)
    {
        const auto at = static_cast<size_t> (i);
        ASSERT_NEAR (shifted.left[at + static_cast<size_t> (shift)], reference.left[at], 1.0e-6f) << i;
        ASSERT_NEAR (shifted.right[at + static_cast<size_t> (shift)], reference.right[at], 1.0e-6f) << i;
    }
}

// The shift is rate times delay: 250 ms at 48 kHz is 12000, 10 ms at 44.1 kHz is 441, and 300 ms
// is clamped to 250 ms, so it also gives 12000.
INSTANTIATE_TEST_SUITE_P (Rates,
                          ReverbPreDelayTest,
                          ::testing::Values (ShiftCase { 48000.0, 250.0f, 12000 },
                                             ShiftCase { 48000.0, 1.0f, 48 },
                                             ShiftCase { 48000.0, 300.0f, 12000 },  // clamped to 250 ms
                                             ShiftCase { 44100.0, 10.0f, 441 },
                                             ShiftCase { 96000.0, 250.0f, 24000 }));

TEST (ReverbSlot, PreDelayLineHoldsTheLongestPreDelayAtEveryRate)
{
    for (double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        ReverbSlot reverb;
        reverb.prepare (rate, 64);
        // 250 ms rounded up, for example 11025 samples at 44.1 kHz.
        EXPECT_GE (reverb.maxPreDelaySamples(), static_cast<int> (std::ceil (0.25 * rate))) << rate;
    }
}

struct LatencyCase
{
    double rate;
    int latency;
};

class ReverbLatencyTest : public ::testing::TestWithParam<LatencyCase>
{
};

TEST_P (ReverbLatencyTest, ReportsTheHallsLatencyAsTheModules)
{
    ReverbSlot reverb;
    reverb.prepare (GetParam().rate, 256);
    EXPECT_EQ (reverb.latency(), GetParam().latency);
    // The latency comes from the hall, while chunking and flush stay at the module defaults.
    EXPECT_EQ (reverb.chunk(), RackModule::kDefaultChunk);
    EXPECT_EQ (reverb.flushLength(), 0);
}

INSTANTIATE_TEST_SUITE_P (Rates,
                          ReverbLatencyTest,
                          ::testing::Values (LatencyCase { 44100.0, 194 }, LatencyCase { 48000.0, 1 }, LatencyCase { 96000.0, 340 }));

// Energy of the tail between 0.5 s and 1 s after an impulse.
double lateEnergy (float tailPercent, const UnitCharacter& character)
{
    // One second of impulse response; the energy of both channels from 0.5 s to the end is summed.
    constexpr double rate = 48000.0;
    ReverbSlot reverb;
    reverb.unit = &character;
    reverb.prepare (rate, 512);
    auto signal = impulse (static_cast<int> (rate));
    const float values[4] = { tailPercent, 0.0f, 100.0f, 0.0f };
    runInChunks (reverb, signal, values);
    return energy (signal.left, static_cast<int> (rate / 2), signal.size()) + energy (signal.right, static_cast<int> (rate / 2), signal.size());
}

TEST (ReverbSlot, TailGrowsWithTheTailKnobForEveryUnit)
{
    for (int unit = 0; unit <= 3; ++unit)
    {
        const auto character = characterOf (unit);
        // Starting at -1 lets a zero late energy at tail 0 pass the first strict comparison.
        double previous = -1.0;
        for (float tail : { 0.0f, 10.0f, 25.0f, 40.32f, 60.0f, 80.0f, 100.0f })
        {
            const double late = lateEnergy (tail, character);
            EXPECT_TRUE (std::isfinite (late));
            EXPECT_GT (late, previous) << "unit " << unit << ", tail " << tail;
            previous = late;
        }
    }
}

TEST (ReverbSlot, ReferenceUnitPassesTheKnobsStraightThrough)
{
    const auto character = characterOf (0);
    // For the reference unit both controls are the knob divided by 100 and clamped to 0..1, and
    // NaN maps to 0.
    EXPECT_EQ (ReverbSlot::decayControl (40.32f, character), 0.4032f);
    EXPECT_EQ (ReverbSlot::diffusionControl (100.0f, character), 1.0f);
    EXPECT_EQ (ReverbSlot::decayControl (150.0f, character), 1.0f);
    EXPECT_EQ (ReverbSlot::decayControl (-5.0f, character), 0.0f);
    EXPECT_EQ (ReverbSlot::decayControl (std::nanf (""), character), 0.0f);
    EXPECT_EQ (ReverbSlot::diffusionControl (std::nanf (""), character), 0.0f);
}

TEST (ReverbSlot, UnitScalesTheReverberationTimeScaleNotTheControl)
{
    for (int unit = 1; unit <= 3; ++unit)
    {
        const auto character = characterOf (unit);
        const double v = entryValue (unitTable::reverbDecay, unit);
        for (float tail : { 10.0f, 40.32f, 70.0f })
        {
            const double time = std::pow (static_cast<double> (ReverbSlot::decayControl (tail, character)), kTimeExponent);
            // The unit factor v scales the time, not the control: control^e must equal min(1, v *
            // (tail/100)^e), so with v = 1 and tail 40.32 the control is 0.4032.
            const double expected = std::min (1.0, v * std::pow (tail / 100.0, kTimeExponent));
            EXPECT_NEAR (time, expected, 1.0e-5 * expected) << "unit " << unit << ", tail " << tail;
        }
        // No tail stays no tail; the longest stays the longest even for a unit above 1.
        EXPECT_EQ (ReverbSlot::decayControl (0.0f, character), 0.0f);
        EXPECT_LE (ReverbSlot::decayControl (100.0f, character), 1.0f);

        const double s = entryValue (unitTable::reverbDiffusion, unit);
        // Diffusion is scaled linearly: knob 50 gives min(1, 0.5 * s).
        EXPECT_FLOAT_EQ (ReverbSlot::diffusionControl (50.0f, character), static_cast<float> (std::min (1.0, 0.5 * s)));
        EXPECT_LE (ReverbSlot::diffusionControl (100.0f, character), 1.0f);
    }
}

TEST (ReverbSlot, SubChunkSizesDoNotChangeTheOutput)
{
    ReverbSlot whole, small;
    whole.prepare (44100.0, 512);
    small.prepare (44100.0, 512);
    auto a = sine (2048, 440.0, 44100.0, 0.5f), b = a;
    const float values[4] = { 60.0f, 12.0f, 70.0f, 0.0f };
    // 32- and 7-sample sub-chunks must give bit-identical output on both channels over all 2048
    // samples.
    runInChunks (whole, a, values, 32);
    runInChunks (small, b, values, 7);
    for (size_t i = 0; i < a.left.size(); ++i)
    {
        ASSERT_EQ (a.left[i], b.left[i]) << i;
        ASSERT_EQ (a.right[i], b.right[i]) << i;
    }
}
} // namespace
} // namespace twv::test
