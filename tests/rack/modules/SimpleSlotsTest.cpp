/*
 * Checks three simple rack slots by what they do to audio: FadeSlot's glide to a level,
 * SvfCascadeSlot's corner, slope, limits and unit deviation, and TelephoneSlot's band and peak.
 * Frequency responses come from gainAtDb, which prepares the module, runs a sine through it in the
 * module's own chunk size and compares the power of the settled second half. Two slots that should
 * sound alike are compared by their gain at a few frequencies, not sample by sample.
 */
#include "ModuleResponse.h"

#include "core/unit/TidewendUnitTable.h"
#include "rack/modules/FadeSlot.h"
#include "rack/modules/SvfCascadeSlot.h"
#include "rack/modules/TelephoneSlot.h"

#include <gtest/gtest.h>

namespace twv::test
{
namespace
{
namespace unitTable = ostrel::unit::tables::Tidewend;
using FilterType = juce::dsp::StateVariableTPTFilterType;

// A fade knob in dB and the linear gain it must settle at.
struct FadeCase
{
    float fadeDb;
    float expectedGain;
};

class FadeLevelTest : public ::testing::TestWithParam<FadeCase>
{
};

TEST_P (FadeLevelTest, GlidesToTheLevelOverTheFirstCall)
{
    FadeSlot fade;
    fade.prepare (48000.0, 512);
    const float values[4] = { GetParam().fadeDb, 0, 0, 0 };
    std::vector<float> left (32, 1.0f), right (32, -1.0f);
    fade.process (left.data(), right.data(), 32, values);
    const float target = GetParam().expectedGain;
    for (int i = 0; i < 32; ++i)
        ASSERT_NEAR (left[static_cast<size_t> (i)], 1.0f + (target - 1.0f) * static_cast<float> (i) / 32.0f, 1.0e-6f) << i;

    std::fill (left.begin(), left.end(), 1.0f);
    std::fill (right.begin(), right.end(), -1.0f);
    // A second call with the same knob has nothing left to glide and holds the target throughout.
    // The right channel checks that the sign of a negative input is kept.
    fade.process (left.data(), right.data(), 32, values);
    EXPECT_NEAR (left[31], target, 1.0e-6f);
    EXPECT_NEAR (right[0], -target, 1.0e-6f);
}

// -6 dB gives 10^(-6/20) = 0.501 and -59.9 dB still follows 10^(dB/20), but -60 dB and anything
// below give exact silence rather than 0.001.
INSTANTIATE_TEST_SUITE_P (Levels,
                          FadeLevelTest,
                          ::testing::Values (FadeCase { 0.0f, 1.0f },
                                             FadeCase { -6.0f, 0.50118723f },
                                             FadeCase { -59.9f, 0.0010115795f },
                                             FadeCase { -60.0f, 0.0f },
                                             FadeCase { -60.1f, 0.0f }));

TEST (FadeSlot, PrepareStartsFromUnityAgain)
{
    FadeSlot fade;
    fade.prepare (48000.0, 512);
    const float silent[4] = { -60.1f, 0, 0, 0 };
    std::vector<float> left (8, 1.0f), right (8, 1.0f);
    // After this call the fade has been heading toward silence.
    fade.process (left.data(), right.data(), 8, silent);
    fade.prepare (48000.0, 512);
    const float open[4] = { 0.0f, 0, 0, 0 };
    std::fill (left.begin(), left.end(), 1.0f);
    fade.process (left.data(), right.data(), 8, open);
    // prepare again makes the glide start from unity, so a 0 dB call begins at exactly 1 instead
    // of ramping up from the silent level.
    EXPECT_EQ (left[0], 1.0f);
}

TEST (SvfCascadeSlot, CornerIsThreeDecibelsDownWithAButterworthStage)
{
    for (auto type : { FilterType::lowpass, FilterType::highpass })
    {
        // -1 is what the plain filters get, where the deviated filter in the unit test gets a
        // unit-table entry index.
        SvfCascadeSlot filter (type, -1);
        const float values[4] = { 1000.0f, 0.70710677f, 0.0f, 0.0f };
        // One stage at Q 0.7071 (Butterworth) is 3.01 dB down at its 1000 Hz corner for both the
        // low-pass and the high-pass.
        EXPECT_NEAR (gainAtDb (filter, 48000.0, 1000.0, values), -3.01, 0.1);
    }
}

struct SlopeCase
{
    FilterType type;
    float slope;
    int stages;
};

class SvfSlopeTest : public ::testing::TestWithParam<SlopeCase>
{
};

TEST_P (SvfSlopeTest, EveryStageAddsAButterworthResponse)
{
    const auto& c = GetParam();
    const bool low = c.type == FilterType::lowpass;
    // An octave into the stop band, where even five stages stay well above the float noise floor.
    const double frequency = low ? 2000.0 : 500.0;
    SvfCascadeSlot single (c.type, -1), cascade (c.type, -1);
    const float one[4] = { 1000.0f, 0.70710677f, 0.0f, 0.0f };
    const float values[4] = { 1000.0f, 0.70710677f, c.slope, 0.0f };
    // The single stage must be at least 11 dB down an octave past the corner, so the cascade's
    // multiple of it is measurable.
    const double perStage = gainAtDb (single, 48000.0, frequency, one);
    EXPECT_LT (perStage, -11.0);
    // The cascade's dB gain must be the single stage's gain times the stage count, allowing 0.05
    // dB per stage.
    EXPECT_NEAR (gainAtDb (cascade, 48000.0, frequency, values), perStage * c.stages, 0.05 * c.stages);
}

// The slope knob is rounded half to even, and that plus one stages are used, up to five: 0 gives
// 1, 1 gives 2, 2.5 gives 3, 3.5 and 4 give 5, and 9 is held at 5.
INSTANTIATE_TEST_SUITE_P (Slopes,
                          SvfSlopeTest,
                          ::testing::Values (SlopeCase { FilterType::lowpass, 0.0f, 1 },
                                             SlopeCase { FilterType::lowpass, 4.0f, 5 },
                                             SlopeCase { FilterType::highpass, 1.0f, 2 },
                                             SlopeCase { FilterType::highpass, 2.5f, 3 },
                                             SlopeCase { FilterType::highpass, 3.5f, 5 },
                                             SlopeCase { FilterType::lowpass, 9.0f, 5 }));

// Two filters that must sound the same: the same response at a few frequencies.
void expectSameResponse (RackModule& a, const float* valuesA, RackModule& b, const float* valuesB, double sampleRate)
{
    // Only frequencies below 0.45 of the rate are compared. At 32 kHz that limit is 14400 Hz, so
    // 14000 Hz is still measured. Each gainAtDb call prepares its module again before measuring.
    for (double frequency : { 500.0, 5000.0, 9000.0, 14000.0 })
        if (frequency < sampleRate * 0.45)
            EXPECT_NEAR (gainAtDb (a, sampleRate, frequency, valuesA), gainAtDb (b, sampleRate, frequency, valuesB), 1.0e-3) << frequency;
}

TEST (SvfCascadeSlot, CutoffIsHeldBelowNyquist)
{
    SvfCascadeSlot asked (FilterType::lowpass, -1), held (FilterType::lowpass, -1);
    const float tooHigh[4] = { 18000.0f, 0.7f, 0.0f, 0.0f };
    const float limit[4] = { 14400.0f, 0.7f, 0.0f, 0.0f };
    // A low-pass asked for 18 kHz at a 32 kHz rate must sound like one set to 0.45 * 32000 = 14400
    // Hz.
    expectSameResponse (asked, tooHigh, held, limit, 32000.0);

    SvfCascadeSlot tooLow (FilterType::highpass, -1), lowest (FilterType::highpass, -1);
    const float below[4] = { 5.0f, 50.0f, 0.0f, 0.0f };  // Q is held to 18 as well
    const float floor[4] = { 20.0f, 18.0f, 0.0f, 0.0f };
    // A high-pass at 5 Hz with Q 50 must sound like one at the 20 Hz floor with Q 18.
    expectSameResponse (tooLow, below, lowest, floor, 48000.0);
}

TEST (SvfCascadeSlot, UnitDeviatesTheCutoff)
{
    ostrel::unit::UnitCharacter unit2 (&unitTable::table, ostrel::unit::unit2, false);
    SvfCascadeSlot deviated (FilterType::lowpass, unitTable::lopassFreq), plain (FilterType::lowpass, -1);
    // The unit is attached through a pointer after construction. The plain filter gets no unit and
    // passes the cut-off through unchanged.
    deviated.unit = &unit2;
    const float asked[4] = { 8000.0f, 0.707f, 0.0f, 0.0f };
    const float expected[4] = { static_cast<float> (8000.0 * unitTable::table.entries[unitTable::lopassFreq].value[0][2]), 0.707f, 0.0f, 0.0f };
    // Unit 2's factor on the low-pass entry turns 8000 Hz into about 7956.8 Hz, and the deviated
    // filter must match a plain one set there.
    EXPECT_NEAR (expected[0], 7956.8f, 0.1f);
    expectSameResponse (deviated, asked, plain, expected, 48000.0);
}

TEST (TelephoneSlot, PassesTheVoiceBandAndCutsBelowAndAbove)
{
    TelephoneSlot phone;
    const float flat[4] = { 0.0f, 0, 0, 0 };
    EXPECT_NEAR (gainAtDb (phone, 48000.0, 1000.0, flat), 0.0, 0.5);
    // 75 Hz is two octaves below the 300 Hz corner. At 12 dB per octave that is about 24 dB down,
    // so -23 dB leaves some margin.
    EXPECT_LT (gainAtDb (phone, 48000.0, 75.0, flat), -23.0);     // two octaves below: 12 dB/octave
    EXPECT_LT (gainAtDb (phone, 48000.0, 13600.0, flat), -23.0);  // two octaves above
    // Both corners, 300 Hz and 3400 Hz, are 3 dB down when the peak knob is at zero.
    EXPECT_NEAR (gainAtDb (phone, 48000.0, 300.0, flat), -3.0, 0.3);
    EXPECT_NEAR (gainAtDb (phone, 48000.0, 3400.0, flat), -3.0, 0.3);
}

TEST (TelephoneSlot, PeakRaisesTheCornersResonance)
{
    TelephoneSlot phone;
    const float none[4] = { 0.0f, 0, 0, 0 };
    const float full[4] = { 100.0f, 0, 0, 0 };
    const float beyond[4] = { 250.0f, 0, 0, 0 };
    // gainAtDb prepares the module before each measurement, so one TelephoneSlot serves all three
    // knob settings.
    const double flatCorner = gainAtDb (phone, 48000.0, 3400.0, none);
    const double peakedCorner = gainAtDb (phone, 48000.0, 3400.0, full);
    // Q 4.7071 against 0.7071 at the corner: 20 log10 (4.7071 / 0.7071), about 16.5 dB more.
    EXPECT_NEAR (peakedCorner - flatCorner, 20.0 * std::log10 (4.7071 / 0.7071), 0.5);
    // A peak knob of 250 gives the same corner gain as 100 to within 1e-6 dB, so the knob is held
    // at 100.
    EXPECT_NEAR (gainAtDb (phone, 48000.0, 3400.0, beyond), peakedCorner, 1.0e-6);
}

TEST (TelephoneSlot, UpperCornerStaysBelowNyquist)
{
    // At 6 kHz the upper corner is 0.45 x 6000 = 2700 Hz; at 8 kHz it stays at 3400 Hz.
    TelephoneSlot atSix, atEight;
    const float flat[4] = { 0.0f, 0, 0, 0 };
    // The 6 kHz rate pulls the upper corner down to 2700 Hz, which is 3 dB down there. The
    // tolerance is wider than at 48 kHz.
    EXPECT_NEAR (gainAtDb (atSix, 6000.0, 2700.0, flat), -3.0, 0.6);
    EXPECT_NEAR (gainAtDb (atEight, 8000.0, 3400.0, flat), -3.0, 0.6);
}
} // namespace
} // namespace twv::test
