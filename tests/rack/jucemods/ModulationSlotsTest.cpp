/*
 * Checks the flanger and phaser slots: how their knobs map to effect settings for the reference
 * unit and for deviated units, the limits each mapping is clamped to, the flanger's impulse
 * response at zero depth, and that the phaser sends its centre frequency only when the unit
 * changes it.
 */
#include "SlotRun.h"

#include "core/unit/TidewendUnitTable.h"
#include "rack/modules/FlangerSlot.h"
#include "rack/modules/PhaserSlot.h"

#include <gtest/gtest.h>

namespace twv::test
{
namespace
{
namespace unitTable = ostrel::unit::tables::Tidewend;
using ostrel::unit::UnitCharacter;


TEST (FlangerSlot, ReferenceUnitTakesTheDefaultKnobsAsTheyAre)
{
    const auto reference = characterOf (0);
    // Depth knobs are percent, so 25 maps to 0.25; the phaser's reference centre is 1000 Hz.
    EXPECT_EQ (FlangerSlot::depthFor (25.0f, reference), 0.25f);
    EXPECT_EQ (FlangerSlot::rateFor (1.0f, reference), 1.0f);
    EXPECT_EQ (FlangerSlot::feedbackFor (0.0f), 0.0f);
    EXPECT_EQ (PhaserSlot::depthFor (25.0f), 0.25f);
    EXPECT_EQ (PhaserSlot::rateFor (1.0f, reference), 1.0f);
    EXPECT_EQ (PhaserSlot::centreFor (kSlotRate, reference), 1000.0f);
}

struct BoundCase
{
    float knob;
    float expected;
};

TEST (FlangerSlot, SettingsStayInsideWhatTheChorusAccepts)
{
    const auto reference = characterOf (0);
    // Depth is clamped to 0..1, rate to 0.01..99 Hz for both slots, and feedback to plus or minus
    // 0.95; values inside pass unchanged.
    for (auto [knob, expected] : { BoundCase { 150.0f, 1.0f }, BoundCase { -10.0f, 0.0f } })
        EXPECT_EQ (FlangerSlot::depthFor (knob, reference), expected) << knob;
    for (auto [knob, expected] : { BoundCase { 0.0f, 0.01f }, BoundCase { 500.0f, 99.0f } })
    {
        EXPECT_EQ (FlangerSlot::rateFor (knob, reference), expected) << knob;
        EXPECT_EQ (PhaserSlot::rateFor (knob, reference), expected) << knob;
    }
    for (auto [knob, expected] : { BoundCase { 2.0f, 0.95f }, BoundCase { -1.0f, -0.95f }, BoundCase { 0.5f, 0.5f } })
        EXPECT_EQ (FlangerSlot::feedbackFor (knob), expected) << knob;
}

TEST (FlangerSlot, UnitsScaleDepthAndRateWithinBounds)
{
    for (int unit = 1; unit <= 3; ++unit)
    {
        const auto character = characterOf (unit);
        const double depthFactor = entryValue (unitTable::flangerDepth, unit);
        const double rateFactor = entryValue (unitTable::flangerRate, unit);
        // Unit factors multiply the reference mapping, so knob 50 with a factor of 1.2 would give
        // 0.6.
        EXPECT_FLOAT_EQ (FlangerSlot::depthFor (50.0f, character), static_cast<float> (0.5 * depthFactor));
        EXPECT_FLOAT_EQ (FlangerSlot::rateFor (2.0f, character), static_cast<float> (2.0 * rateFactor));
        // A factor above 1 with the knob at its top still sends the chorus's limit.
        EXPECT_LE (FlangerSlot::depthFor (100.0f, character), 1.0f);
        EXPECT_LE (FlangerSlot::rateFor (99.0f, character), 99.0f);
        EXPECT_GE (FlangerSlot::rateFor (0.01f, character), 0.01f);

        EXPECT_FLOAT_EQ (PhaserSlot::rateFor (2.0f, character), static_cast<float> (2.0 * entryValue (unitTable::phaserRate, unit)));
        EXPECT_EQ (PhaserSlot::depthFor (50.0f), 0.5f);  // the phaser's depth has no deviation
    }
    // Unit 1's depth factor is above 1, so a full knob proves the clamp to 1 is applied after
    // scaling.
    EXPECT_GT (entryValue (unitTable::flangerDepth, 1), 1.0);
    EXPECT_EQ (FlangerSlot::depthFor (100.0f, characterOf (1)), 1.0f);
}

// With no depth (once it has glided there) the chorus holds its centre delay, so an impulse comes out as half of itself
// now and half of it 2 ms later.
TEST (FlangerSlot, IsHalfDryHalfDelayedByTheCentreDelay)
{
    FlangerSlot flanger;
    flanger.prepare (kSlotRate, 512);
    const float values[4] = { 0.0f, 1.0f, 0.0f, 0.0f };
    // A quarter second of silence, 12000 samples, lets the depth glide finish before the impulse
    // is measured.
    Stereo settle (static_cast<int> (kSlotRate / 4));  // the chorus glides to a new depth over 50 ms
    runInChunks (flanger, settle, values);
    auto signal = impulse (512);
    runInChunks (flanger, signal, values);

    // Centre delay in samples, 96 for 2 ms at 48 kHz; the delayed half is summed over the three
    // samples around it rather than read from one.
    const size_t centre = static_cast<size_t> (FlangerSlot::kCentreDelayMs / 1000.0 * kSlotRate);
    EXPECT_NEAR (signal.left[0], 0.5f, 1.0e-3f);
    EXPECT_NEAR (signal.left[centre - 1] + signal.left[centre] + signal.left[centre + 1], 0.5f, 1.0e-3f);
    // Apart from sample 0 and the samples around the delay, the right channel must be silent.
    EXPECT_NEAR (peak (signal.right, 1, static_cast<int> (centre) - 1), 0.0f, 1.0e-6f);
    EXPECT_NEAR (peak (signal.right, static_cast<int> (centre) + 2, 512), 0.0f, 1.0e-6f);
}

TEST (PhaserSlot, DeviatedCentreIsSentOnceAndTheReferenceAgainOnSwitchingBack)
{
    UnitCharacter character (&unitTable::table, ostrel::unit::unitReference, false);
    PhaserSlot phaser;
    phaser.unit = &character;
    phaser.prepare (kSlotRate, 512);
    auto signal = sine (256, 500.0, kSlotRate, 0.5f);
    const float values[4] = { 25.0f, 1.0f, 0.0f, 0.0f };

    runInChunks (phaser, signal, values);
    // The reference centre of 1000 Hz counts as no update, so nothing is sent while the unit stays
    // at the reference.
    EXPECT_EQ (phaser.centreUpdates(), 0);
    EXPECT_EQ (phaser.centre(), 1000.0f);

    character.setUnit (ostrel::unit::unit2);
    runInChunks (phaser, signal, values);
    EXPECT_EQ (phaser.centreUpdates(), 1);
    EXPECT_EQ (phaser.centre(), static_cast<float> (1000.0 * entryValue (unitTable::phaserCentre, 2)));

    // Storing the unit directly rather than through setUnit must still be noticed and send the
    // reference centre back.
    character.unit.store (ostrel::unit::unitReference);
    runInChunks (phaser, signal, values);
    EXPECT_EQ (phaser.centreUpdates(), 2);
    EXPECT_EQ (phaser.centre(), 1000.0f);
    for (float sample : signal.left)
        ASSERT_TRUE (std::isfinite (sample));
}

TEST (PhaserSlot, DeviatedCentreStaysBelowNyquistAtLowRates)
{
    const auto character = characterOf (1);
    // At a 2000 Hz rate Nyquist is 1000 Hz and the deviated centre must stay at or below 900 Hz;
    // at 10 Hz it must not drop below 20 Hz.
    EXPECT_LE (PhaserSlot::centreFor (2000.0, character), 900.0f);
    EXPECT_GE (PhaserSlot::centreFor (10.0, character), 20.0f);
}

TEST (PhaserSlot, ChangesTheSignalAndStaysFinite)
{
    PhaserSlot phaser;
    phaser.prepare (kSlotRate, 512);
    auto signal = sine (static_cast<int> (kSlotRate / 4), 1000.0, kSlotRate, 0.5f);
    const auto input = signal;
    // Full depth at 5 Hz must move the output from the input by a summed absolute difference above
    // 1 over the quarter second.
    const float values[4] = { 100.0f, 5.0f, 0.0f, 0.0f };
    runInChunks (phaser, signal, values);
    double difference = 0.0;
    for (size_t i = 0; i < signal.left.size(); ++i)
    {
        ASSERT_TRUE (std::isfinite (signal.left[i]));
        difference += std::abs (signal.left[i] - input.left[i]);
    }
    EXPECT_GT (difference, 1.0);
}
} // namespace
} // namespace twv::test
