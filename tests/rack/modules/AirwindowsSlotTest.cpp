/*
 * Checks the mapper functions that turn a slot's four knob values, the sample rate and a unit
 * character into effect parameters, and the slot class that holds the effect instances. Each
 * mapper is handed a ParameterRecorder, an effect that only keeps what it is told, so a test can
 * compare each written parameter with an expected value and use the highest index written as the
 * parameter count. The unit tests read each unit's deviation factor from the unit table and
 * rebuild the expected parameter from it. The slot tests compare the vinyl role, which gets one
 * seeded instance per unit, with roles that share one instance, and check that an unknown effect
 * name leaves the audio unchanged.
 */
#include "airwindows/Effect.h"
#include "core/unit/TidewendUnitTable.h"
#include "rack/UnitRole.h"
#include "rack/modules/AirwindowsMappers.h"
#include "rack/modules/AirwindowsSlot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace twv::test
{
namespace
{
namespace unitTable = ostrel::unit::tables::Tidewend;
namespace mappers = airwindowsmappers;
using ostrel::unit::UnitCharacter;

// Records what a mapper sets.
class ParameterRecorder : public ostrel::airwindows::Effect
{
public:
    const char* name() const override { return "Recorder"; }
    std::uint64_t seed() const override { return 0; }
    void setSampleRate (double) override {}
    int numParameters() const override { return static_cast<int> (parameters.size()); }
    // Uses at(), so an index of 8 or more throws and fails the test instead of writing past the
    // array. It also raises maxIndex, which tells the test how far the mapper went.
    void setParameter (int index, float value) override
    {
        parameters.at (static_cast<size_t> (index)) = value;
        maxIndex = std::max (maxIndex, index);
    }
    float getParameter (int index) override { return parameters.at (static_cast<size_t> (index)); }
    std::string parameterName (int) override { return {}; }
    std::string parameterDisplay (int) override { return {}; }
    void process (float**, float**, int) override {}
    void process (double**, double**, int) override {}
    void reset() override {}

    // Zero-initialised, so a parameter the mapper never sets reads as 0.
    std::array<float, 8> parameters {};
    // -1 means nothing has been set yet, so maxIndex + 1 is the number of parameters up to the
    // highest index written.
    int maxIndex = -1;
};

// Built once on first call and shared by every mapper case, so each case maps through the same
// reference-unit character.
const UnitCharacter& reference()
{
    static const UnitCharacter character (&unitTable::table, ostrel::unit::unitReference, false);
    return character;
}

// name becomes the instance's test name, values are the four knob values, and expected lists every
// parameter the mapper must set, in index order.
struct MapperCase
{
    const char* name;
    AirwindowsSlot::Mapper mapper;
    std::array<float, 4> values;
    double sampleRate;
    std::vector<float> expected;
};

class MapperTest : public ::testing::TestWithParam<MapperCase>
{
};

TEST_P (MapperTest, SetsEveryParameterOfItsEffect)
{
    const auto& c = GetParam();
    ParameterRecorder effect;
    c.mapper (effect, c.values.data(), c.sampleRate, reference());
    // Requires the highest index written to be exactly the last expected one, so a mapper that
    // sets one parameter too many or too few fails here before the values are compared.
    ASSERT_EQ (effect.maxIndex + 1, static_cast<int> (c.expected.size()));
    for (size_t i = 0; i < c.expected.size(); ++i)
        EXPECT_NEAR (effect.parameters[i], c.expected[i], 1.0e-4f) << "parameter " << i;
}

const float delayTime250At44k = static_cast<float> (std::pow (0.28, 0.25));
const float delayTime250At96k = static_cast<float> (std::pow ((176400.0 / 24000.0 - 1.0) / 25.0, 0.25));

// Reading the distortion cases, drive 0, 50 and 100 give 0.5, 0.75 and 1.0, and drive -20 is held
// at 0.5. Mode 0, 2.4, 3.5 and 7 give 0.1, 0.5, 0.9 and 0.9, so the mode is rounded half to even
// (2.4 to 2, 3.5 to 4), stepped 0.2 per mode and held at 0.9. Delay feedback is the square root of
// its knob, and the longest time, 2000 ms, sets the time parameter to 0. The final lambda names
// each instance after its case.
INSTANTIATE_TEST_SUITE_P (
    Mappers,
    MapperTest,
    ::testing::Values (
        MapperCase { "distortionDriveOff", mappers::distortion, { 0, 0, 0, 0 }, 44100, { 0.5f, 0.1f, 0.5f, 1.0f } },
        MapperCase { "distortionDriveFull", mappers::distortion, { 100, 2.4f, 0, 0 }, 44100, { 1.0f, 0.5f, 0.5f, 1.0f } },
        MapperCase { "distortionModeHalfToEven", mappers::distortion, { 50, 3.5f, 0, 0 }, 44100, { 0.75f, 0.9f, 0.5f, 1.0f } },
        MapperCase { "distortionModeClamped", mappers::distortion, { -20, 7.0f, 0, 0 }, 44100, { 0.5f, 0.9f, 0.5f, 1.0f } },
        MapperCase { "derez", mappers::derez3, { 40, 0, 0, 0 }, 44100, { 1.0f, 0.4f, 1.0f } },
        MapperCase { "lofiFull", mappers::pockey2, { 100, 0, 0, 0 }, 44100, { 1.0f, 0.2f, 1.0f } },
        MapperCase { "vinyl", mappers::tapedust, { 30, 0, 0, 0 }, 44100, { 0.3f, 1.0f } },
        MapperCase { "vibrato", mappers::vibrato, { 20, 70, 0, 0 }, 44100, { 0.2f, 0.7f, 0.4f, 0.0f, 1.0f } },
        MapperCase { "chorus", mappers::chorusEnsemble, { 60, 10, 0, 0 }, 44100, { 0.1f, 0.6f, 1.0f } },
        MapperCase { "deesser", mappers::debess, { 80, 35, 0, 0 }, 44100, { 0.35f, 0.5f, 0.5f, 0.8f, 0.0f } },
        MapperCase { "delay250At44k", mappers::tapeDelay2, { 250, 0.9f, 0, 0 }, 44100, { delayTime250At44k, std::sqrt (0.9f), 0.5f, 0, 0, 1 } },
        MapperCase { "delay250At96k", mappers::tapeDelay2, { 250, 0.0f, 0, 0 }, 96000, { delayTime250At96k, 0.0f, 0.5f, 0, 0, 1 } },
        MapperCase { "delayLongestIsTimeZero", mappers::tapeDelay2, { 2000, 0.5f, 0, 0 }, 44100, { 0.0f, std::sqrt (0.5f), 0.5f, 0, 0, 1 } },
        MapperCase { "spreadCentre", mappers::wider, { 0, 0, 0, 0 }, 44100, { 0.5f, 0.5f, 1.0f } },
        MapperCase { "spreadFull", mappers::wider, { 150, 0, 0, 0 }, 44100, { 1.0f, 0.5f, 1.0f } }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (AirwindowsMappers, DistortionTrimMovesInputAndOutputApart)
{
    // Units 1 to 3 only, the ones that carry a deviation for the drive entry.
    for (int unit = 1; unit <= 3; ++unit)
    {
        const UnitCharacter character (&unitTable::table, static_cast<ostrel::unit::Unit> (unit), false);
        const double v = unitTable::table.entries[unitTable::distortionDrive].value[0][unit];
        ParameterRecorder effect;
        const float values[4] = { 0, 0, 0, 0 };
        mappers::distortion (effect, values, 44100.0, character);
        // With all knobs at zero the unit's drive value v pushes input trim up and output trim
        // down by the same v / 24. A value of 6, for example, would give 0.75 and 0.25.
        EXPECT_NEAR (effect.parameters[0], 0.5 + v / 24.0, 1.0e-6) << unit;
        EXPECT_NEAR (effect.parameters[2], 0.5 - v / 24.0, 1.0e-6) << unit;
    }
}

TEST (AirwindowsMappers, DelayFeedbackIsCappedAfterTheUnitsDeviation)
{
    for (int unit = 1; unit <= 3; ++unit)
    {
        const UnitCharacter character (&unitTable::table, static_cast<ostrel::unit::Unit> (unit), false);
        const double v = unitTable::table.entries[unitTable::delayRegen].value[0][unit];
        ParameterRecorder effect;
        const float values[4] = { 250, 0.95f, 0, 0 };
        mappers::tapeDelay2 (effect, values, 44100.0, character);
        // The 0.95 feedback knob is scaled by the unit's regen factor and then capped at 0.95, so
        // a factor above 1 cannot raise it. The parameter is the square root of that result.
        const double feedback = std::min (0.95 * v, 0.95);
        EXPECT_NEAR (effect.parameters[1], std::sqrt (feedback), 1.0e-6) << unit;

        // The tone: Freq 0.5 is 0.0501 of the rate; the deviation moves that frequency.
        const double tone = 0.0501 * 44100.0 * unitTable::table.entries[unitTable::delayTone].value[0][unit];
        // The tone parameter inverts a cubic. With a factor of 1, (0.0501 - 0.0001) / 0.4 = 0.125,
        // whose cube root is the 0.5 the reference unit would give.
        EXPECT_NEAR (effect.parameters[2], std::cbrt ((tone / 44100.0 - 0.0001) / 0.4), 1.0e-5) << unit;
    }
}

// Only the vinyl role gains an "@unitN" suffix, and only for non-reference units. The delay role
// comes back unchanged for all four units.
TEST (UnitRole, OnlyNoiseRolesGetAUnitSuffix)
{
    const auto& table = unitTable::table;
    EXPECT_EQ (ostrel::unit::unitRole (table, "rack.vinyl", ostrel::unit::unitReference), "rack.vinyl");
    EXPECT_EQ (ostrel::unit::unitRole (table, "rack.vinyl", ostrel::unit::unit1), "rack.vinyl@unit1");
    EXPECT_EQ (ostrel::unit::unitRole (table, "rack.vinyl", ostrel::unit::unit3), "rack.vinyl@unit3");
    for (auto unit : { ostrel::unit::unitReference, ostrel::unit::unit1, ostrel::unit::unit2, ostrel::unit::unit3 })
        EXPECT_EQ (ostrel::unit::unitRole (table, "rack.delay", unit), "rack.delay");
}

// Does a linear search of the registry's list of effect names.
bool registered (const std::string& name)
{
    const auto names = ostrel::airwindows::available();
    return std::find (names.begin(), names.end(), name) != names.end();
}

TEST (AirwindowsSlot, VinylKeepsOneSeededInstancePerUnit)
{
    // Skips the test rather than failing it when the effect is not registered, because the
    // per-unit checks below need a real instance.
    if (! registered ("TapeDust"))
        GTEST_SKIP() << "TapeDust is not in the registry yet";

    AirwindowsSlot vinyl ("TapeDust", mappers::tapedust, "rack.vinyl");
    for (int unit = 0; unit < 4; ++unit)
    {
        ASSERT_NE (vinyl.effectFor (unit), nullptr);
        const auto role = ostrel::unit::unitRole (unitTable::table, "rack.vinyl", static_cast<ostrel::unit::Unit> (unit));
        EXPECT_EQ (vinyl.effectFor (unit)->seed(), ostrel::airwindows::seedFor ("TapeDust", { "Tidewend", role }));
    }
    EXPECT_NE (vinyl.effectFor (2), vinyl.effectFor (3));
}

TEST (AirwindowsSlot, OtherSlotsShareOneInstance)
{
    AirwindowsSlot delay ("TapeDelay2", mappers::tapeDelay2, "rack.delay");
    ASSERT_NE (delay.effectFor (0), nullptr);
    // Every unit gets the same pointer for a non-noise role, and its seed comes from the
    // unsuffixed role.
    EXPECT_EQ (delay.effectFor (3), delay.effectFor (0));
    EXPECT_EQ (delay.effectFor (0)->seed(), ostrel::airwindows::seedFor ("TapeDelay2", { "Tidewend", "rack.delay" }));
    EXPECT_EQ (delay.latency(), 0);
    // The default chunk, with no latency or flush tail, is what a plain in-place effect reports.
    EXPECT_EQ (delay.chunk(), RackModule::kDefaultChunk);
    EXPECT_EQ (delay.flushLength(), 0);
}

TEST (AirwindowsSlot, UnknownEffectLeavesTheAudioAlone)
{
    AirwindowsSlot missing ("NoSuchEffect", mappers::wider, "rack.spread");
    missing.prepare (48000.0, 64);
    std::vector<float> left (16, 0.5f), right (16, -0.5f);
    const float values[4] = { 100, 0, 0, 0 };
    // With no effect behind the name, process must leave both channels as they were, which is
    // checked on one sample of each.
    missing.process (left.data(), right.data(), 16, values);
    EXPECT_EQ (left[7], 0.5f);
    EXPECT_EQ (right[7], -0.5f);
}

TEST (AirwindowsSlot, DelayRunsInPlaceAndStaysFinite)
{
    AirwindowsSlot delay ("TapeDelay2", mappers::tapeDelay2, "rack.delay");
    delay.prepare (48000.0, 512);
    std::vector<float> left (4800, 0.0f), right (4800, 0.0f);
    left[0] = right[0] = 1.0f;
    const float values[4] = { 50, 0.5f, 0, 0 };
    // An impulse at sample 0 is fed through in 32-sample blocks with a 50 ms time and 0.5
    // feedback. The 4800 samples last 100 ms at 48 kHz, so the first echo must fall inside the
    // buffer.
    for (size_t pos = 0; pos < left.size(); pos += 32)
        delay.process (left.data() + pos, right.data() + pos, 32, values);
    float energy = 0.0f;
    // Starts at 1 so the input impulse's own sample does not count as echo energy.
    for (size_t i = 1; i < left.size(); ++i)
    {
        ASSERT_TRUE (std::isfinite (left[i]));
        energy += left[i] * left[i];
    }
    EXPECT_GT (energy, 0.0f);  // the echo arrives within 100 ms
}
} // namespace
} // namespace twv::test
