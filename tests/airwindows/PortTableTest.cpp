// The checks every ported effect must pass, run over the table of the ten ports.

#include "EffectHarness.h"

#include <gtest/gtest.h>

namespace ostrel::airwindows::test
{
namespace
{

// One table row: what a port must report and how the dry test drives it.
struct PortCase
{
    // Must match a name from available() for the row to be instantiated.
    const char* name;
    // Listed in parameter-index order; the count must equal numParameters.
    std::vector<std::string> parameterNames;
    // Compared with exact float equality against getParameter.
    std::vector<float> defaults;
    std::vector<std::string> defaultDisplays;
    // The parameter that makes the effect pass its input unchanged; -1 when the defaults do.
    int dryIndex;
    // Used only when dryIndex is 0 or above; Vibrato uses 0.5 on Inv/Wet.
    float dryValue;
    // The effect glides into its settings during its first block after creation.
    bool glidesInFirstBlock;
};

// GoogleTest calls this to print a parameter in failure messages, and it prints only the port's
// name.
void PrintTo(const PortCase& port, std::ostream* os)
{
    *os << port.name;
}

const std::vector<PortCase>& ports()
{
    // Built once on first call. Rows are in the same byte order that available() is expected to
    // return.
    static const std::vector<PortCase> table = {
        {"ChorusEnsemble", {"Speed", "Range", "Dry/Wet"}, {0.5f, 0.5f, 0.8f}, {"0.50", "0.50", "0.80"}, 2, 0.0f, false},
        {"DeBess", {"Intense", "Sharp", "Depth", "Filter", "Sense"}, {0.0f, 0.5f, 0.5f, 0.5f, 0.0f},
         {"0.00", "0.50", "0.50", "0.50", "0.00"}, -1, 0.0f, false},
        {"DeRez3", {"Rate", "Rez", "Dry/Wet"}, {1.0f, 1.0f, 1.0f}, {"1.00", "1.00", "1.00"}, 2, 0.0f, true},
        {"Distortion", {"Input", "Mode", "Output", "Dry/Wet"}, {0.5f, 0.5f, 0.5f, 1.0f},
         {"0.00", "Spiral", "0.00", "1.00"}, 3, 0.0f, false},
        {"Flutter2", {"Flutter", "Speed", "Dry/Wet"}, {0.5f, 0.5f, 1.0f}, {"0.50", "0.50", "1.00"}, 2, 0.0f, false},
        {"Pockey2", {"DeFreq", "DeRez", "Dry/Wet"}, {0.0f, 0.66f, 1.0f}, {"0.00", "11.92", "1.00"}, 2, 0.0f, false},
        {"TapeDelay2", {"Time", "Regen", "Freq", "Reso", "Flutter", "Dry/Wet"}, {1.0f, 0.0f, 0.5f, 0.0f, 0.0f, 1.0f},
         {"1.00", "0.00", "0.50", "0.00", "0.00", "1.00"}, 5, 0.0f, false},
        {"TapeDust", {"Dust", "Dry/Wet"}, {0.0f, 1.0f}, {"0.00", "1.00"}, 1, 0.0f, false},
        {"Vibrato", {"Speed", "Depth", "FMSpeed", "FMDepth", "Inv/Wet"}, {0.3f, 0.0f, 0.4f, 0.0f, 1.0f},
         {"0.30", "0.00", "0.40", "0.00", "1.00"}, 4, 0.5f, false},
        {"Wider", {"Width", "Center", "Dry/Wet"}, {0.5f, 0.5f, 1.0f}, {"0.00", "0.00", "1.00"}, 2, 0.0f, false},
    };
    return table;
}

// Drops rows whose name available() does not list, so unregistered ports produce no test
// instances. Table order is kept.
std::vector<PortCase> registeredPorts()
{
    std::vector<PortCase> registered;
    const auto names = available();
    for (const auto& port : ports())
        if (std::find(names.begin(), names.end(), port.name) != names.end())
            registered.push_back(port);
    return registered;
}

// Sets every parameter to a random value in 0..1.
void randomiseParameters(Effect& effect, std::mt19937& engine)
{
    // Parameters are drawn in index order, so a given engine state always produces the same
    // settings.
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < effect.numParameters(); ++i)
        effect.setParameter(i, unit(engine));
}

class AirwindowsPort : public ::testing::TestWithParam<PortCase>
{
protected:
    // A failed creation is recorded, but the test continues.
    std::unique_ptr<Effect> make(double sampleRate = 44100.0, const SeedKey& key = kTestKey) const
    {
        auto effect = makeEffect(GetParam().name, sampleRate, key);
        EXPECT_NE(effect, nullptr);
        return effect;
    }

    // Settings that exercise the effect (everything halfway), so that comparisons see its state.
    static void setBusy(Effect& effect)
    {
        for (int i = 0; i < effect.numParameters(); ++i)
            effect.setParameter(i, 0.6f);
    }
};

TEST(AirwindowsPorts, AvailableListsTheTenNamesInByteOrder)
{
    // Byte order puts "DeBess" before "DeRez3" because 'B' sorts before 'R'.
    const std::vector<std::string> expected = {"ChorusEnsemble", "DeBess", "DeRez3", "Distortion", "Flutter2",
                                               "Pockey2", "TapeDelay2", "TapeDust", "Vibrato", "Wider"};
    EXPECT_EQ(available(), expected);
}

TEST_P(AirwindowsPort, ParameterTableAndDefaults)
{
    const auto& port = GetParam();
    const auto effect = make();
    ASSERT_EQ(effect->numParameters(), static_cast<int>(port.parameterNames.size()));
    for (int i = 0; i < effect->numParameters(); ++i)
    {
        const auto index = static_cast<std::size_t>(i);
        EXPECT_EQ(effect->parameterName(i), port.parameterNames[index]);
        // Exact equality: a default stored as a nearby float fails.
        EXPECT_EQ(effect->getParameter(i), port.defaults[index]) << port.parameterNames[index];
        EXPECT_EQ(effect->parameterDisplay(i), port.defaultDisplays[index]) << port.parameterNames[index];
    }
}

TEST_P(AirwindowsPort, DrySettingPassesTheInputExactlyOnTheDoublePath)
{
    const auto& port = GetParam();
    for (const double rate : {44100.0, 96000.0})
    {
        auto effect = make(rate);
        if (port.dryIndex >= 0)
            effect->setParameter(port.dryIndex, port.dryValue);
        const auto signal = noise<double>(4096, 11);
        const auto output = render(*effect, signal, 512);
        // Only a gliding port, DeRez3 here, skips its first 512-sample block.
        const std::size_t from = port.glidesInFirstBlock ? 512 : 0;
        for (std::size_t i = from; i < signal.size(); ++i)
        {
            ASSERT_EQ(output.left[i], signal.left[i]) << "sample " << i << " at " << rate;
            ASSERT_EQ(output.right[i], signal.right[i]) << "sample " << i << " at " << rate;
        }
    }
}

TEST_P(AirwindowsPort, SameKeyGivesIdenticalBits)
{
    auto first = make();
    auto second = make();
    setBusy(*first);
    setBusy(*second);
    const auto signal = noise<float>(3000, 12);
    // The float and double renders run one after another on the same instances, so the double pass
    // starts from the state the float pass left.
    EXPECT_EQ(render(*first, signal, 300), render(*second, signal, 300));
    const auto doubles = noise<double>(3000, 13);
    EXPECT_EQ(render(*first, doubles, 300), render(*second, doubles, 300));
}

TEST_P(AirwindowsPort, DifferentRoleGivesDifferentBits)
{
    // Only the role differs, so any change in output comes from the key.
    auto first = make(44100.0, {"Tidewend", "rack.one"});
    auto second = make(44100.0, {"Tidewend", "rack.two"});
    setBusy(*first);
    setBusy(*second);
    const auto signal = noise<float>(3000, 14);
    EXPECT_FALSE(render(*first, signal, 300) == render(*second, signal, 300));
}

TEST_P(AirwindowsPort, ResetEqualsAFreshInstance)
{
    for (const double rate : {44100.0, 96000.0})
    {
        auto used = make(rate);
        setBusy(*used);
        render(*used, noise<float>(5000, 15), 700);
        render(*used, noise<double>(5000, 16), 700);
        used->reset();
        // The second reset must change nothing further.
        used->reset();

        auto fresh = make(rate);
        setBusy(*fresh);
        const auto signal = noise<float>(5000, 17);
        EXPECT_EQ(render(*used, signal, 700), render(*fresh, signal, 700)) << rate;
        const auto doubles = noise<double>(5000, 18);
        EXPECT_EQ(render(*used, doubles, 700), render(*fresh, doubles, 700)) << rate;
    }
}

TEST_P(AirwindowsPort, InPlaceEqualsOutOfPlace)
{
    auto outOfPlace = make(48000.0);
    auto inPlace = make(48000.0);
    setBusy(*outOfPlace);
    setBusy(*inPlace);
    const auto signal = noise<float>(4000, 19);
    // renderInPlace takes the signal by value, so both effects receive the same input.
    EXPECT_EQ(render(*outOfPlace, signal, 333), renderInPlace(*inPlace, signal, 333));
    const auto doubles = noise<double>(4000, 20);
    EXPECT_EQ(render(*outOfPlace, doubles, 333), renderInPlace(*inPlace, doubles, 333));
}

TEST_P(AirwindowsPort, RandomParameterSoakStaysFinite)
{
    // Ports with the same first letter (DeBess, DeRez3 and Distortion) start from the same seed.
    std::mt19937 engine(0xa1e5u + static_cast<std::uint32_t>(GetParam().name[0]));
    std::uniform_real_distribution<double> rates(22050.0, 192000.0);
    // Length 0 is included, which exercises empty renders.
    std::uniform_int_distribution<int> blockSizes(0, 4096);
    std::uniform_int_distribution<int> shapes(0, 3);
    auto effect = make();
    for (int round = 0; round < 24; ++round)
    {
        // Rounds 0, 6, 12 and 18 change the rate: 22050, then 192000, then two random rates.
        if (round % 6 == 0)
        {
            effect->setSampleRate(round == 0 ? 22050.0 : round == 6 ? 192000.0 : rates(engine));
            effect->reset();
        }
        randomiseParameters(*effect, engine);
        const auto length = static_cast<std::size_t>(blockSizes(engine));
        // Noise, loud noise, silence, or a full-scale square.
        Stereo<double> signal = noise<double>(length, engine(), 1.0);
        const int shape = shapes(engine);
        for (std::size_t i = 0; i < length; ++i)
        {
            if (shape == 1)
                signal.left[i] = signal.right[i] = 0.0;
            else if (shape == 2)
                signal.left[i] = signal.right[i] = (i / 50) % 2 == 0 ? 1.0 : -1.0;
            else if (shape == 3)
                signal.left[i] *= 4.0;
        }
        // Block size 1 for an empty signal avoids a zero block size; with no samples, render makes
        // no process call.
        ASSERT_TRUE(allFinite(render(*effect, signal, length == 0 ? 1 : length))) << "round " << round;
        Stereo<float> floats(length);
        for (std::size_t i = 0; i < length; ++i)
        {
            floats.left[i] = static_cast<float>(signal.left[i]);
            floats.right[i] = static_cast<float>(signal.right[i]);
        }
        // The same samples as floats, on the same instance, so this render continues from the
        // state the double render left.
        ASSERT_TRUE(allFinite(render(*effect, floats, length == 0 ? 1 : length))) << "round " << round;
    }
    // A block of no samples is allowed and touches no buffer.
    effect->process(static_cast<float**>(nullptr), static_cast<float**>(nullptr), 0);
    effect->process(static_cast<double**>(nullptr), static_cast<double**>(nullptr), 0);
}

TEST_P(AirwindowsPort, OutOfRangeParametersKeepEveryAccessInsideTheEffect)
{
    // Owners pass 0..1 only; values outside may sound like anything, but never read or write
    // outside the effect's arrays, and never hang.
    const float extremes[] = {-1.0f, 1.5f, 4.0f, -0.15f, std::numeric_limits<float>::quiet_NaN()};
    for (const float value : extremes)
        for (const double rate : {44100.0, 384000.0})
        {
            auto effect = make(rate);
            for (int i = 0; i < effect->numParameters(); ++i)
                effect->setParameter(i, value);
            // No output is checked: the test passes once the renders return.
            render(*effect, noise<double>(600, 21), 200);
            render(*effect, noise<float>(600, 22), 200);
        }
}

// The generator names each instance after its port, for example
// Table/AirwindowsPort.ParameterTableAndDefaults/DeBess.
INSTANTIATE_TEST_SUITE_P(Table, AirwindowsPort, ::testing::ValuesIn(registeredPorts()),
                         [](const ::testing::TestParamInfo<PortCase>& port) { return std::string(port.param.name); });

} // namespace
} // namespace ostrel::airwindows::test
