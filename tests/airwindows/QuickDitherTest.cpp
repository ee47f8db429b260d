// Both channels' quick 32-bit dither gives the floats and the states the extended-precision
// dither gives each channel: for ordinary samples of every size, for sums that land on or next to
// the midpoint between two floats (where the roundings could part), and for zeros, subnormals,
// powers of two, the largest floats and non-finite samples, in either channel beside any other.

#include "airwindows/QuickDither.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
namespace detail = ostrel::airwindows::detail;

std::uint32_t bitsOf(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Both dithers on the same samples from the same states; the first difference fails the test.
void expectSameOutputs(double left, double right, std::uint32_t leftStart, std::uint32_t rightStart)
{
    std::uint32_t plainLeftState = leftStart;
    std::uint32_t plainRightState = rightStart;
    const float plainLeft = detail::writeOutput<float>(left, plainLeftState);
    const float plainRight = detail::writeOutput<float>(right, plainRightState);

    std::uint32_t leftState = leftStart;
    std::uint32_t rightState = rightStart;
    float quickLeft = 0.0f;
    float quickRight = 0.0f;
    detail::writeOutputs(left, right, leftState, rightState, quickLeft, quickRight);

    ASSERT_EQ(bitsOf(plainLeft), bitsOf(quickLeft)) << "left " << left << " state " << leftStart;
    ASSERT_EQ(bitsOf(plainRight), bitsOf(quickRight)) << "right " << right << " state " << rightStart;
    ASSERT_EQ(plainLeftState, leftState);
    ASSERT_EQ(plainRightState, rightState);
}

// The noise the dither will add to a sample of this float from this state.
double noiseFor(float rounded, std::uint32_t state)
{
    detail::advanceDither(state);
    return (static_cast<double>(state) - detail::kDitherCentre) * detail::kDitherScaleAsDouble
           * detail::powerOfTwo(detail::frexpExponent(rounded) + detail::kDitherExponentOffset);
}

TEST(QuickDither, OrdinarySamplesOfEverySizeGiveTheSameFloats)
{
    std::mt19937_64 random(27);
    std::uniform_real_distribution<double> exponent(-160.0, 24.0);
    std::uniform_real_distribution<double> audio(-1.0, 1.0);
    std::uniform_int_distribution<std::uint32_t> state(detail::kMinimumDitherState);
    for (int i = 0; i < 300000; ++i)
    {
        const double sign = (i % 2) == 0 ? 1.0 : -1.0;
        expectSameOutputs(sign * std::exp2(exponent(random)), -sign * std::exp2(exponent(random)), state(random),
                          state(random));
        expectSameOutputs(audio(random), audio(random), state(random), state(random));
    }
}

TEST(QuickDither, SumsAtAndBesideTheMidpointsBetweenFloatsGiveTheSameFloats)
{
    std::mt19937_64 random(28);
    std::uniform_real_distribution<double> exponent(-140.0, 20.0);
    std::uniform_real_distribution<double> audio(-1.0, 1.0);
    std::uniform_int_distribution<std::uint32_t> state(detail::kMinimumDitherState);
    for (int i = 0; i < 20000; ++i)
    {
        const float near = static_cast<float>(((i % 2) == 0 ? 1.0 : -1.0) * std::exp2(exponent(random)));
        const float neighbour = std::nextafter(near, (i % 4) < 2 ? 0.0f : std::numeric_limits<float>::infinity());
        const double midpoint = (static_cast<double>(near) + static_cast<double>(neighbour)) * 0.5;
        const std::uint32_t start = state(random);
        const std::uint32_t otherStart = state(random);
        const double other = audio(random);
        const double target = midpoint - noiseFor(near, start);
        // The sample whose sum lands on the midpoint, and the doubles a few steps to each side,
        // in either channel.
        double below = target;
        double above = target;
        expectSameOutputs(target, other, start, otherStart);
        expectSameOutputs(other, target, otherStart, start);
        for (int step = 0; step < 8; ++step)
        {
            below = std::nextafter(below, -std::numeric_limits<double>::infinity());
            above = std::nextafter(above, std::numeric_limits<double>::infinity());
            expectSameOutputs(below, above, start, start);
            expectSameOutputs(other, below, otherStart, start);
            expectSameOutputs(above, other, start, otherStart);
        }
    }
}

TEST(QuickDither, EdgesOfTheFloatRangeGiveTheSameFloats)
{
    const double largest = static_cast<double>(std::numeric_limits<float>::max());
    const std::vector<double> samples = {
        0.0, -0.0, 1.0e-300, -1.0e-300, 4.9e-324, 1.0e-45, -1.4e-45, 7.0e-46, 1.1754943508222875e-38,
        -1.1754943508222875e-38, 0.5, -0.5, 1.0, 0.25, 2.0, 1.0 - 0x1p-30, 1.0 + 0x1p-30, -1.0 + 0x1p-30,
        0.3, 1.0e4, -1.0e4, largest, -largest, largest * (1.0 + 0x1p-25), largest * 2.0, 1.0e300,
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN()
    };
    const std::vector<std::uint32_t> states = { detail::kMinimumDitherState, 2147483647u, 2147483648u, 0x9e3779b9u,
                                                4294967295u, 123456789u };
    for (const double left : samples)
        for (const double right : samples)
            for (const std::uint32_t state : states)
                expectSameOutputs(left, right, state, states[(state % states.size())]);
}

} // namespace
