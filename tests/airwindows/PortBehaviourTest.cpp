// Behaviours of single ports that the shared table does not reach.

#include "EffectHarness.h"
#include "airwindows/PortSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>

namespace ostrel::airwindows::test
{
namespace
{

// The output dither reads exponents from a float's bits and builds powers of two the same way;
// both must agree with the library everywhere, zero and the non-normal floats included.
TEST(OutputDither, ExponentAndPowerMatchTheLibrary)
{
    using Limits = std::numeric_limits<float>;
    for (const float x : {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 0.75f, 3.0e-5f, -123456.0f, Limits::min(),
                          Limits::denorm_min(), Limits::min() / 3.0f, Limits::max(), -Limits::max(),
                          Limits::infinity(), -Limits::infinity(), Limits::quiet_NaN()})
    {
        int expected = 0;
        std::frexp(x, &expected);
        EXPECT_EQ(detail::frexpExponent(x), expected) << x;
    }
    for (int e = -1022; e <= 1023; ++e)
        ASSERT_EQ(detail::powerOfTwo(e), std::ldexp(1.0, e)) << e;
}

TEST(DeBess, SenseAtZeroIntensityHearsNothingRemoved)
{
    auto effect = makeEffect("DeBess", 44100.0);
    effect->setParameter(4, 1.0f);
    const auto output = render(*effect, noise<double>(2000, 51), 128);
    for (std::size_t i = 0; i < output.size(); ++i)
    {
        ASSERT_EQ(output.left[i], 0.0) << i;
        ASSERT_EQ(output.right[i], 0.0) << i;
    }
}

TEST(DeBess, FullIntensityTakesTheEdgeOffBrightNoise)
{
    auto effect = makeEffect("DeBess", 44100.0);
    effect->setParameter(0, 1.0f);
    effect->setParameter(2, 0.0f);
    const auto signal = noise<double>(8000, 52);
    const auto output = render(*effect, signal, 512);
    double removed = 0.0;
    for (std::size_t i = 0; i < signal.size(); ++i)
        removed += std::fabs(signal.left[i] - output.left[i]);
    EXPECT_GT(removed, 1.0);
    EXPECT_TRUE(allFinite(output));
}

// A block of one sample shifts the detector's history and slopes as they are; longer blocks slide
// them through rings and write them back at the end. Both must give the same output, also when
// "Sharp" shortens the sliding part (by one slope, whose last value the detector then keeps
// reading) and later lengthens it into values that stood still meanwhile (Sharp 0.06, 0.085 and
// 0.11 give one, two and three slopes).
TEST(DeBess, LongBlocksSoundLikeSingleSamplesWhateverTheSharpness)
{
    constexpr std::size_t kSegment = 1500;
    const float sharps[] = {0.5f, 0.06f, 1.0f, 0.085f, 0.3f, 0.11f, 0.085f, 1.0f, 0.975f};
    const std::size_t blockSizes[] = {512, 7, 64, 3, 2, 1000, 1};

    // Quiet noise keeps the detector off its limit, so that every slope it reads counts.
    constexpr double kQuiet = 0.05;

    auto single = makeEffect("DeBess", 48000.0);
    auto blocks = makeEffect("DeBess", 48000.0);
    for (auto* effect : {single.get(), blocks.get()})
    {
        effect->setParameter(0, 0.5f);
        effect->setParameter(2, 0.0f);
    }

    std::uint32_t seed = 60;
    for (const float sharp : sharps)
    {
        single->setParameter(1, sharp);
        blocks->setParameter(1, sharp);
        const auto signal = noise<double>(kSegment, seed++, kQuiet);
        const auto expected = render(*single, signal, 1);

        Stereo<double> output(kSegment);
        auto remaining = signal;
        std::size_t start = 0;
        for (std::size_t b = 0; start < kSegment; ++b)
        {
            const auto count = std::min(blockSizes[b % std::size(blockSizes)], kSegment - start);
            double* inputs[2] = {remaining.left.data() + start, remaining.right.data() + start};
            double* outputs[2] = {output.left.data() + start, output.right.data() + start};
            blocks->process(inputs, outputs, static_cast<int>(count));
            start += count;
        }
        ASSERT_TRUE(output == expected) << "Sharp " << sharp;
    }
}

TEST(Vibrato, OutputDoesNotDependOnTheSampleRate)
{
    auto slow = makeEffect("Vibrato", 44100.0);
    auto fast = makeEffect("Vibrato", 96000.0);
    for (auto* effect : {slow.get(), fast.get()})
    {
        effect->setParameter(1, 0.7f);
        effect->setParameter(3, 0.5f);
    }
    const auto signal = noise<double>(5000, 53);
    EXPECT_EQ(render(*slow, signal, 512), render(*fast, signal, 512));
}

TEST(Vibrato, InvertedWetIsTheNegatedWetSignal)
{
    auto wet = makeEffect("Vibrato", 44100.0);
    auto inverted = makeEffect("Vibrato", 44100.0);
    inverted->setParameter(4, 0.0f);
    EXPECT_EQ(inverted->parameterDisplay(4), "-1.00");
    const auto signal = noise<double>(3000, 54);
    const auto plain = render(*wet, signal, 300);
    const auto negated = render(*inverted, signal, 300);
    for (std::size_t i = 0; i < signal.size(); ++i)
        ASSERT_EQ(negated.left[i], -plain.left[i]) << i;
}

TEST(Pockey2, LevelsNeverReachZero)
{
    // A "DeRez" below 0 would ask for fewer than one level; the crusher keeps one.
    auto effect = makeEffect("Pockey2", 44100.0);
    effect->setParameter(1, -1.0f);
    const auto output = render(*effect, noise<double>(2000, 55), 256);
    EXPECT_TRUE(allFinite(output));
}

TEST(Pockey2, FullScaleInputCrushesToFullScale)
{
    // Whatever the levels, a full-scale sample comes back as full scale once it is held.
    for (const float deRez : {0.0f, 0.66f, 1.0f})
    {
        auto effect = makeEffect("Pockey2", 44100.0);
        effect->setParameter(1, deRez);
        Stereo<double> input(64);
        std::fill(input.left.begin(), input.left.end(), 1.0);
        std::fill(input.right.begin(), input.right.end(), -1.0);
        const auto output = render(*effect, input, 64);
        EXPECT_DOUBLE_EQ(output.left.back(), 1.0) << deRez;
        EXPECT_DOUBLE_EQ(output.right.back(), -1.0) << deRez;
    }
}

TEST(DeRez3, DefaultsAverageTheTwoLatestSixteenBitSamples)
{
    auto effect = makeEffect("DeRez3", 44100.0);
    const auto signal = noise<double>(1024, 56);
    const auto output = render(*effect, signal, 512);
    const double levels = 65536.0;
    const auto quantised = [levels](double x) { return std::floor(x * levels + 0.5 / levels) / levels; };
    for (std::size_t i = 513; i < signal.size(); ++i)
        ASSERT_DOUBLE_EQ(output.left[i], (quantised(signal.left[i - 1]) + quantised(signal.left[i])) * 0.5) << i;
}

TEST(DeRez3, AnEmptyBlockStillMovesTheGlide)
{
    // After an empty block the "from" values equal the targets, so the next block starts dry.
    auto glided = makeEffect("DeRez3", 44100.0);
    auto settled = makeEffect("DeRez3", 44100.0);
    for (auto* effect : {glided.get(), settled.get()})
        effect->setParameter(2, 0.0f);
    glided->process(static_cast<double**>(nullptr), static_cast<double**>(nullptr), 0);
    glided->process(static_cast<double**>(nullptr), static_cast<double**>(nullptr), 0);
    const auto signal = noise<double>(256, 57);
    EXPECT_EQ(render(*glided, signal, 256), signal);
    EXPECT_FALSE(render(*settled, signal, 256) == signal);
}

TEST(TapeDust, NoDustPassesTheInputExactly)
{
    auto effect = makeEffect("TapeDust", 44100.0);
    const auto signal = noise<double>(2000, 58);
    EXPECT_EQ(render(*effect, signal, 200), signal);
}

TEST(TapeDust, DustAddsNoiseThatAlternatesInSign)
{
    // A steady input keeps its value (the weights sum to 1) plus noise whose sign flips every
    // sample, starting negative.
    auto effect = makeEffect("TapeDust", 44100.0);
    effect->setParameter(0, 1.0f);
    Stereo<double> input(64);
    std::fill(input.left.begin(), input.left.end(), 0.25);
    std::fill(input.right.begin(), input.right.end(), 0.25);
    const auto output = render(*effect, input, 64);
    for (std::size_t i = 9; i < input.size(); ++i)
    {
        const double noiseLeft = output.left[i] - 0.25;
        ASSERT_LE(std::fabs(noiseLeft), 0.0100001) << i;
        if (i % 2 == 0)
            ASSERT_LE(noiseLeft, 1.0e-12) << i;
        else
            ASSERT_GE(noiseLeft, -1.0e-12) << i;
    }
}

} // namespace
} // namespace ostrel::airwindows::test
