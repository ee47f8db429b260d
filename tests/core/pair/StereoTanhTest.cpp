#include "core/StereoTanh.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
// The spacing of single-precision values around v: what a single-precision output can resolve.
double singleStepAt (double v)
{
    const double magnitude = std::abs (v);
    if (magnitude < static_cast<double> (FLT_MIN))
        return std::ldexp (1.0, -149);
    return std::ldexp (1.0, std::ilogb (magnitude) - (FLT_MANT_DIG - 1));
}

constexpr double kAllowedSingleSteps = 2.0;

// Runs every argument through both lanes (each lane with a different partner) and returns the
// largest error found, in single-precision steps of the library's value.
double worstErrorInSingleSteps (const std::vector<double>& arguments)
{
    double worst = 0.0;
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const double x = arguments[i];
        const double partner = arguments[arguments.size() - 1 - i];
        const ostrel::StereoPair curve = ostrel::stereoTanh (ostrel::StereoPair (x, partner));
        for (const auto& [argument, got] : { std::pair { x, curve.left() }, std::pair { partner, curve.right() } })
        {
            const double expected = std::tanh (argument);
            const double error = std::abs (got - expected) / singleStepAt (expected);
            EXPECT_TRUE (error <= kAllowedSingleSteps) << argument << ": " << got << " against " << expected;
            worst = std::max (worst, error);
        }
    }
    return worst;
}
} // namespace

TEST (StereoTanh, DenseSweepStaysWithinSingleRounding)
{
    std::vector<double> arguments;
    // Every region the saturator's cube and fourth power reach, densely: both signs, the joint
    // between the series and the exponential, and the clamp.
    constexpr double kSweepEnd = 25.0;
    constexpr double kSweepStep = 1.0 / 65536.0 + 1.0e-9;
    for (double x = -kSweepEnd; x <= kSweepEnd; x += kSweepStep)
        arguments.push_back (x);
    // Small magnitudes, from the smallest subnormal up, a few dozen per octave.
    constexpr int kStepsPerOctave = 37;
    for (int octave = std::numeric_limits<double>::min_exponent - std::numeric_limits<double>::digits; octave < 0; ++octave)
        for (int step = 0; step < kStepsPerOctave; ++step)
        {
            const double x = std::ldexp (1.0 + static_cast<double> (step) / kStepsPerOctave, octave);
            arguments.push_back (x);
            arguments.push_back (-x);
        }
    // Huge magnitudes up to the largest finite value.
    for (double x = 1.0; std::isfinite (x); x *= 3.0)
    {
        arguments.push_back (x);
        arguments.push_back (-x);
    }
    arguments.push_back (std::numeric_limits<double>::max());
    arguments.push_back (-std::numeric_limits<double>::max());
    arguments.push_back (0.0);

    const double worst = worstErrorInSingleSteps (arguments);
    RecordProperty ("worst_single_steps", std::to_string (worst));
    EXPECT_LE (worst, kAllowedSingleSteps);
}

TEST (StereoTanh, KeepsOddSymmetryAndZero)
{
    for (double x : { 0.0, 1.0e-30, 0.01, 0.5, 3.0, 9.9, 10.0, 1.0e6 })
    {
        const ostrel::StereoPair curve = ostrel::stereoTanh (ostrel::StereoPair (x, -x));
        EXPECT_EQ (curve.left(), -curve.right()) << x;
    }
    EXPECT_EQ (ostrel::stereoTanh (ostrel::StereoPair()).left(), 0.0);
    EXPECT_EQ (static_cast<float> (ostrel::stereoTanh (ostrel::StereoPair::both (1.0e6)).left()), 1.0f);
}
