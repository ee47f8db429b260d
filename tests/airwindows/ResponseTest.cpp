// Impulse responses whose positions and values follow from the effects' own arithmetic.
// Exact zeros in the input are replaced by tiny values (at most about 5e-8) from the dither
// state, so the comparisons allow that much.

#include "EffectHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <limits>

namespace ostrel::airwindows::test
{
namespace
{

constexpr double kSilenceResidue = 2.0e-7;

std::size_t firstAbove(const std::vector<double>& samples, double threshold)
{
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (std::fabs(samples[i]) > threshold)
            return i;
    return samples.size();
}

// ---- TapeDelay2 ---------------------------------------------------------------------------

struct EchoCase
{
    double sampleRate;
    float time;
    // The tape only sees the samples on which it steps: every sample below 88.2 kHz, every
    // second one at 88.2 and 96 kHz (the second sample of each pair).
    std::size_t impulseAt;
    std::size_t echoAt;
};

void PrintTo(const EchoCase& echo, std::ostream* os)
{
    *os << echo.sampleRate << " Hz, Time " << echo.time;
}

class TapeDelay2Echo : public ::testing::TestWithParam<EchoCase>
{
};

TEST_P(TapeDelay2Echo, ArrivesOneTapeLoopLater)
{
    const auto& echo = GetParam();
    auto effect = makeEffect("TapeDelay2", echo.sampleRate);
    effect->setParameter(0, echo.time);
    const auto input = impulse<double>(echo.echoAt + 400, echo.impulseAt, 1.0, 1.0);
    const auto output = render(*effect, input, 512);
    EXPECT_EQ(firstAbove(output.left, 1.0e-3), echo.echoAt);
    EXPECT_EQ(firstAbove(output.right, 1.0e-3), echo.echoAt);
    // "Regen" 0: one echo only, nothing before it but the silence residue.
    for (std::size_t i = 0; i < echo.echoAt; ++i)
        ASSERT_LT(std::fabs(output.left[i]), kSilenceResidue) << i;
}

// "Time" 0 runs the tape at one cell per step, so the loop of 88200 cells lasts 88200 steps:
// 2 s at 44.1 kHz, twice as many samples at 96 kHz. "Time" 1 runs it 26 times as fast: the cell
// laid by the impulse step comes back under the head after floor(88200 / 26) = 3392 steps.
INSTANTIATE_TEST_SUITE_P(Positions, TapeDelay2Echo,
                         ::testing::Values(EchoCase {44100.0, 0.0f, 0, 88200}, EchoCase {44100.0, 1.0f, 0, 3392},
                                           EchoCase {96000.0, 0.0f, 1, 176402},
                                           EchoCase {96000.0, 1.0f, 1, 6786}));

TEST(TapeDelay2, TimeZeroEchoIsTheBandPassedImpulseAtFullLevel)
{
    // With Regen 0 the tape holds the feedback band's impulse response; the read band filters
    // it once more. Its first value is the product of the two bands' a0 coefficients.
    auto effect = makeEffect("TapeDelay2", 44100.0);
    effect->setParameter(0, 0.0f);
    const auto output = render(*effect, impulse<double>(88201, 0, 1.0, 0.0), 4096);
    const double frequency = std::pow(0.5, 3.0) * 0.4 + 0.0001;
    const double k = std::tan(3.141592653589793 * frequency);
    const auto a0 = [k](double q) { return k / q / (k / q + 1.0 + k * k); };
    EXPECT_NEAR(output.left[88200], a0(0.01) * a0(0.01 * 1.618033988749895), 1.0e-9);
    EXPECT_LT(std::fabs(output.right[88200]), kSilenceResidue);
}

TEST(TapeDelay2, NonFiniteInputCountsAsSilence)
{
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
    for (const double value : bad)
    {
        auto effect = makeEffect("TapeDelay2", 48000.0);
        effect->setParameter(1, 0.9f); // regen
        effect->setParameter(4, 1.0f); // flutter
        effect->setParameter(5, 0.5f); // dry and wet
        auto input = noise<double>(20000, 31);
        for (std::size_t i = 100; i < 20000; i += 997)
            input.left[i] = input.right[i] = value;
        const auto output = render(*effect, input, 512);
        ASSERT_TRUE(allFinite(output));
    }
}

TEST(TapeDelay2, HugeInputKeepsTheTapePositionValid)
{
    auto effect = makeEffect("TapeDelay2", 44100.0);
    effect->setParameter(4, 1.0f);
    auto input = noise<double>(8000, 32);
    for (auto& sample : input.left)
        sample *= 1.0e200;
    render(*effect, input, 1000);
    // Quiet input afterwards runs on normally.
    const auto output = render(*effect, noise<double>(8000, 33), 1000);
    EXPECT_TRUE(std::isfinite(output.right.back()));
}

TEST(TapeDelay2, PositionStaysOnTheTapeWhenAWrapRoundsUpToItsLength)
{
    // At this "Time" the tape moves 1 + 1.3e-15 cells per step; on step 88200 the position
    // lands a sliver below zero, and adding the loop length rounds to the length itself. The
    // lay loop must still find the cell under the head.
    auto effect = makeEffect("TapeDelay2", 44100.0);
    effect->setParameter(0, 0x1.5edd8p-14f);
    effect->setParameter(1, 0.5f);
    const auto output = render(*effect, noise<double>(88400, 38), 4096);
    EXPECT_TRUE(allFinite(output));
}

TEST(TapeDelay2, LoweringTheStepSpanMidStreamTakesATapeStepAtOnce)
{
    // 192 kHz steps every fourth sample; dropping to 44.1 kHz must not leave the step counter
    // past the new span.
    auto effect = makeEffect("TapeDelay2", 192000.0);
    render(*effect, noise<double>(4099, 34), 4099);
    effect->setSampleRate(44100.0);
    EXPECT_TRUE(allFinite(render(*effect, noise<double>(4000, 35), 64)));
}

// ---- Distortion ---------------------------------------------------------------------------

// Runs a sequence through `stages` two-point averages in a row (each starting from 0).
std::vector<double> averaged(std::vector<double> samples, int stages)
{
    for (int stage = 0; stage < stages; ++stage)
    {
        double previous = 0.0;
        for (auto& sample : samples)
        {
            const double current = sample;
            sample = (previous + current) * 0.5;
            previous = current;
        }
    }
    return samples;
}

double spiral(double x)
{
    const double c = std::clamp(x, -1.2533141373155, 1.2533141373155);
    return c == 0.0 ? 0.0 : std::sin(c * std::fabs(c)) / std::fabs(c);
}

struct StageCase
{
    double sampleRate;
    int inputStages;
    int outputStages;
};

void PrintTo(const StageCase& stages, std::ostream* os)
{
    *os << stages.sampleRate << " Hz";
}

class DistortionSpiral : public ::testing::TestWithParam<StageCase>
{
};

TEST_P(DistortionSpiral, ImpulseIsAveragedShapedAndAveragedAgain)
{
    const auto& stages = GetParam();
    auto effect = makeEffect("Distortion", stages.sampleRate);
    const std::size_t length = 24;
    const auto output = render(*effect, impulse<double>(length, 0, 0.9, -0.6), 7);

    for (const double amplitude : {0.9, -0.6})
    {
        std::vector<double> expected(length);
        expected[0] = amplitude;
        expected = averaged(expected, stages.inputStages);
        for (auto& sample : expected)
            sample = spiral(sample);
        expected = averaged(expected, stages.outputStages);

        const auto& channel = amplitude > 0.0 ? output.left : output.right;
        for (std::size_t i = 0; i < length; ++i)
            ASSERT_NEAR(channel[i], expected[i], kSilenceResidue) << "sample " << i << ", amplitude " << amplitude;
    }
}

// One averaging stage per 25 kHz before the curve (at most eight); after it, half as many less
// one once there are four or more.
INSTANTIATE_TEST_SUITE_P(StageCounts, DistortionSpiral,
                         ::testing::Values(StageCase {22050.0, 0, 0}, StageCase {44100.0, 1, 0},
                                           StageCase {48000.0, 1, 0}, StageCase {96000.0, 3, 0},
                                           StageCase {176400.0, 7, 2}, StageCase {192000.0, 7, 2},
                                           StageCase {200000.0, 8, 3}, StageCase {384000.0, 8, 3}));

struct CurveCase
{
    float mode;
    double input;
    double expected;
};

void PrintTo(const CurveCase& curve, std::ostream* os)
{
    *os << "mode " << curve.mode << ", input " << curve.input;
}

class DistortionCurve : public ::testing::TestWithParam<CurveCase>
{
};

TEST_P(DistortionCurve, SteadyInputSettlesOnTheCurveValue)
{
    const auto& curve = GetParam();
    auto effect = makeEffect("Distortion", 44100.0);
    effect->setParameter(1, curve.mode);
    Stereo<double> input(16);
    std::fill(input.left.begin(), input.left.end(), curve.input);
    std::fill(input.right.begin(), input.right.end(), -curve.input);
    const auto output = render(*effect, input, 16);
    EXPECT_DOUBLE_EQ(output.left.back(), curve.expected);
    EXPECT_DOUBLE_EQ(output.right.back(), -curve.expected);
}

INSTANTIATE_TEST_SUITE_P(Curves, DistortionCurve,
                         ::testing::Values(CurveCase {0.0f, 3.0, 1.0},                  // Density saturates
                                           CurveCase {0.25f, 2.0, 0.96},                // Drive
                                           CurveCase {0.5f, 2.0, 1.0 / 1.2533141373155}, // Spiral
                                           CurveCase {0.7f, 1.0, 0.987654321},          // Mojo
                                           CurveCase {1.0f, 1.0, std::sin(1.0) * 1.1654321})); // Dyno

TEST(Distortion, ModeDisplayNamesTheCurve)
{
    auto effect = makeEffect("Distortion", 44100.0);
    const std::pair<float, const char*> modes[] = {
        {0.0f, "Density"}, {0.21f, "Drive"}, {0.5f, "Spiral"}, {0.79f, "Mojo"}, {1.0f, "Dyno"}, {1.5f, ""}};
    for (const auto& [value, name] : modes)
    {
        effect->setParameter(1, value);
        EXPECT_EQ(effect->parameterDisplay(1), name) << value;
    }
    effect->setParameter(0, 1.0f);
    EXPECT_EQ(effect->parameterDisplay(0), "12.00");
    effect->setParameter(2, 0.0f);
    EXPECT_EQ(effect->parameterDisplay(2), "-12.00");
}

// ---- Wider --------------------------------------------------------------------------------

TEST(Wider, DefaultsGiveOneAndAHalfTimesTheInput)
{
    auto effect = makeEffect("Wider", 44100.0);
    const auto signal = noise<double>(1000, 41);
    const auto output = render(*effect, signal, 100);
    for (std::size_t i = 0; i < signal.size(); ++i)
    {
        // (mid + side) / 2 + dry / 2, rounded along the way.
        ASSERT_NEAR(output.left[i], 1.5 * signal.left[i], 1.0e-15) << i;
        ASSERT_NEAR(output.right[i], 1.5 * signal.right[i], 1.0e-15) << i;
    }
}

TEST(Wider, LeftImpulseAtFullWidthSpreadsTheDelayedSideOverTwoSamples)
{
    // "Width" 1 saturates the side signal of a full-scale impulse to (almost) 1 and delays it
    // by 20 x sin(0.5)^4 samples; the mid signal passes at once. Half of mid plus side, and
    // half of the dry input, reach each output.
    for (const double rate : {44100.0, 96000.0})
    {
        auto effect = makeEffect("Wider", rate);
        effect->setParameter(0, 1.0f);
        const auto output = render(*effect, impulse<double>(32, 0, 1.0, 0.0), 32);

        const double delay = std::pow(std::sin(0.5), 4.0) * 20.0 * (rate / 44100.0);
        const auto near = static_cast<std::size_t>(std::floor(delay));
        const double farLevel = delay - std::floor(delay);
        std::vector<double> side(32);
        side[near] = 1.0 - farLevel;
        side[near + 1] = farLevel;

        for (std::size_t i = 0; i < 32; ++i)
        {
            const double mid = i == 0 ? 1.0 : 0.0;
            const double dry = i == 0 ? 1.0 : 0.0;
            ASSERT_NEAR(output.left[i], (mid + side[i]) * 0.5 + dry * 0.5, kSilenceResidue) << i << " at " << rate;
            ASSERT_NEAR(output.right[i], (mid - side[i]) * 0.5, kSilenceResidue) << i << " at " << rate;
        }
    }
}

// ---- Flutter2 -----------------------------------------------------------------------------

struct FlutterCase
{
    double sampleRate;
    float flutter;
};

void PrintTo(const FlutterCase& setting, std::ostream* os)
{
    *os << setting.sampleRate << " Hz, Flutter " << setting.flutter;
}

class Flutter2AtSpeedZero : public ::testing::TestWithParam<FlutterCase>
{
};

TEST_P(Flutter2AtSpeedZero, IsAFixedDelayOfTheDepth)
{
    // "Speed" 0 leaves both sines at pi, so the read sits (almost exactly) depth samples back:
    // depth = Flutter^4 x 90 x rate / 44100, split between the two slots around it.
    const auto& setting = GetParam();
    auto effect = makeEffect("Flutter2", setting.sampleRate);
    effect->setParameter(0, setting.flutter);
    effect->setParameter(1, 0.0f);
    const auto output = render(*effect, impulse<double>(600, 0, 1.0, 0.0), 128);

    const double scale = static_cast<double>(static_cast<float>(setting.sampleRate)) * (1.0 / 44100.0);
    const double depth = std::min(std::pow(static_cast<double>(setting.flutter), 4.0) * scale * 90.0, 498.0);
    const auto whole = static_cast<std::size_t>(std::floor(depth));
    const double fraction = depth - std::floor(depth);
    for (std::size_t i = 0; i < output.size(); ++i)
    {
        double expected = 0.0;
        if (i == whole)
            expected = 1.0 - fraction;
        else if (i == whole + 1)
            expected = fraction;
        ASSERT_NEAR(output.left[i], expected, kSilenceResidue) << i;
        ASSERT_NEAR(output.right[i], 0.0, kSilenceResidue) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, Flutter2AtSpeedZero,
                         ::testing::Values(FlutterCase {44100.0, 1.0f}, FlutterCase {44100.0, 0.5f},
                                           FlutterCase {96000.0, 1.0f}, FlutterCase {96000.0, 0.75f},
                                           FlutterCase {300000.0, 1.0f}));

TEST(Flutter2, FlutterZeroPassesTheInputOnTheDoublePath)
{
    auto effect = makeEffect("Flutter2", 48000.0);
    effect->setParameter(0, 0.0f);
    const auto signal = noise<double>(3000, 36);
    EXPECT_EQ(render(*effect, signal, 256), signal);
}

TEST(Flutter2, WowAndFlutterRolesWobbleDifferently)
{
    // The tape module's two instances differ by role only; once their sines wrap, each draws
    // its own rate factors.
    auto wow = makeEffect("Flutter2", 48000.0, {"Tidewend", "rack.tapesim.wow"});
    auto flutter = makeEffect("Flutter2", 48000.0, {"Tidewend", "rack.tapesim.flutter"});
    for (auto* effect : {wow.get(), flutter.get()})
    {
        effect->setParameter(0, 1.0f);
        effect->setParameter(1, 1.0f);
    }
    const auto signal = noise<double>(20000, 37);
    EXPECT_FALSE(render(*wow, signal, 512) == render(*flutter, signal, 512));
}

} // namespace
} // namespace ostrel::airwindows::test
