/*
 * Checks the compressor slot: a steady sine must settle on the static gain curve, ratios of 1 or
 * less must leave audio bit-identical, each channel is compressed on its own level, and
 * settingsFor must turn the four knobs (threshold dB, ratio, attack ms, release ms) into settings
 * with floors, unit deviations and range limits applied.
 */
#include "SlotRun.h"

#include "core/unit/TidewendUnitTable.h"
#include "rack/modules/CompressorSlot.h"

#include <gtest/gtest.h>

namespace twv::test
{
namespace
{
namespace unitTable = ostrel::unit::tables::Tidewend;
using ostrel::unit::UnitCharacter;


// Amplitude to decibels: 1 gives 0 dB, 0.5 about -6 dB.
double toDb (double gain) { return 20.0 * std::log10 (gain); }

struct ReductionCase
{
    float thresholdDb;
    float ratio;
    float amplitude;
};

class CompressorReductionTest : public ::testing::TestWithParam<ReductionCase>
{
};

// A steady sine settles the peak envelope at its amplitude, so the output peak sits at
// threshold + (level - threshold) / ratio.
TEST_P (CompressorReductionTest, SteadySineSettlesAtTheStaticCurve)
{
    const auto [thresholdDb, ratio, amplitude] = GetParam();
    CompressorSlot compressor;
    compressor.prepare (kSlotRate, 512);
    auto signal = sine (static_cast<int> (kSlotRate), 1000.0, kSlotRate, amplitude);
    const float values[4] = { thresholdDb, ratio, 5.0f, 500.0f };
    runInChunks (compressor, signal, values);

    const double levelDb = toDb (amplitude);
    // For -20 dB, ratio 4 and amplitude 1 the level is 0 dB, so the peak should sit at -20 + 20 /
    // 4 = -15 dB; at or below the threshold the level is expected unchanged.
    const double expectedDb = levelDb > thresholdDb ? thresholdDb + (levelDb - thresholdDb) / ratio : levelDb;
    // Only the second half is measured, so the envelope has had half a second to settle first.
    const int half = signal.size() / 2;
    EXPECT_NEAR (toDb (peak (signal.left, half, signal.size())), expectedDb, 0.5);
    EXPECT_NEAR (toDb (peak (signal.right, half, signal.size())), expectedDb, 0.5);
}

// The last case is a -20 dB sine under a -6 dB threshold, so it checks that quiet input passes
// untouched.
INSTANTIATE_TEST_SUITE_P (Curve,
                          CompressorReductionTest,
                          ::testing::Values (ReductionCase { -20.0f, 4.0f, 1.0f },
                                             ReductionCase { -12.0f, 2.0f, 0.5f },
                                             ReductionCase { -40.0f, 20.0f, 0.25f },
                                             ReductionCase { -6.0f, 4.0f, 0.1f }));  // below: untouched

TEST (CompressorSlot, RatioOneOrBelowLeavesTheSignalUnchanged)
{
    for (float ratio : { 1.0f, 0.5f, -3.0f })
        for (float thresholdDb : { -60.0f, -20.0f, 0.0f })
        {
            CompressorSlot compressor;
            compressor.prepare (kSlotRate, 512);
            auto signal = sine (4096, 440.0, kSlotRate, 0.9f);
            const auto input = signal;
            // Ratios of 1, 0.5 and -3 must give bit-identical output even at thresholds far below
            // the 0.9 sine.
            const float values[4] = { thresholdDb, ratio, 1.0f, 100.0f };
            runInChunks (compressor, signal, values);
            ASSERT_EQ (signal.left, input.left) << ratio << " " << thresholdDb;
            ASSERT_EQ (signal.right, input.right) << ratio << " " << thresholdDb;
        }
}

TEST (CompressorSlot, ChannelsAreNotLinked)
{
    CompressorSlot compressor;
    compressor.prepare (kSlotRate, 512);
    auto signal = sine (8192, 440.0, kSlotRate, 1.0f);
    for (auto& sample : signal.right)
        sample *= 0.01f;  // -40 dB, far below the threshold
    const auto input = signal;
    // With threshold -20 dB and ratio 8 the 0 dB left channel should settle near -17.5 dB, about
    // 0.13, under the 0.25 limit, while the quiet right channel must stay bit-identical, which it
    // would not if the detector used the louder channel.
    const float values[4] = { -20.0f, 8.0f, 0.1f, 100.0f };
    runInChunks (compressor, signal, values);

    EXPECT_EQ (signal.right, input.right);
    EXPECT_LT (peak (signal.left, 4096, 8192), 0.25f);
}

TEST (CompressorSlot, ReferenceUnitHandsTheKnobsOverWithTheirFloors)
{
    const UnitCharacter reference (&unitTable::table, ostrel::unit::unitReference, false);
    const float knobs[4] = { -12.0f, 4.0f, 1.0f, 100.0f };
    const auto plain = CompressorSlot::settingsFor (knobs, reference);
    EXPECT_EQ (plain.thresholdDb, -12.0f);
    EXPECT_EQ (plain.ratio, 4.0f);
    EXPECT_EQ (plain.attackMs, 1.0f);
    EXPECT_EQ (plain.releaseMs, 100.0f);

    // A ratio below 1 is raised to 1, and attack and release at or below zero are raised to 0.01
    // ms.
    const float tooLow[4] = { -80.0f, 0.2f, 0.0f, -1.0f };
    const auto floored = CompressorSlot::settingsFor (tooLow, reference);
    EXPECT_EQ (floored.thresholdDb, -80.0f);  // no unit deviation, so no clamp either
    EXPECT_EQ (floored.ratio, 1.0f);
    EXPECT_EQ (floored.attackMs, 0.01f);
    EXPECT_EQ (floored.releaseMs, 0.01f);
}

TEST (CompressorSlot, UnitsOffsetTheThresholdAndScaleRatioAndRelease)
{
    for (int unit = 1; unit <= 3; ++unit)
    {
        const auto character = characterOf (unit);
        const double offset = entryValue (unitTable::compressorThreshold, unit);
        const double ratioFactor = entryValue (unitTable::compressorRatio, unit);
        const double releaseFactor = entryValue (unitTable::compressorRelease, unit);
        // A positive offset is required so that the 0 dB edge case below really tests the
        // threshold ceiling.
        ASSERT_GT (offset, 0.0);

        const float knobs[4] = { -12.0f, 4.0f, 1.0f, 100.0f };
        const auto settings = CompressorSlot::settingsFor (knobs, character);
        EXPECT_FLOAT_EQ (settings.thresholdDb, static_cast<float> (-12.0 + offset));
        EXPECT_FLOAT_EQ (settings.ratio, static_cast<float> (4.0 * ratioFactor));
        EXPECT_EQ (settings.attackMs, 1.0f);
        EXPECT_FLOAT_EQ (settings.releaseMs, static_cast<float> (100.0 * releaseFactor));

        // The deviated settings stay inside the knobs' ranges.
        const float edges[4] = { 0.0f, 20.0f, 100.0f, 1000.0f };
        const auto clamped = CompressorSlot::settingsFor (edges, character);
        // A 0 dB knob plus a positive offset is held at 0 dB, and the scaled ratio stays between 1
        // and 20.
        EXPECT_EQ (clamped.thresholdDb, 0.0f);
        EXPECT_LE (clamped.ratio, 20.0f);
        EXPECT_LE (clamped.releaseMs, 1000.0f);
        EXPECT_GE (clamped.ratio, 1.0f);
    }
}
} // namespace
} // namespace twv::test
