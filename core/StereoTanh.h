#pragma once

#include "core/StereoPair.h"


// The hyperbolic tangent of two values at once, in the two lanes of a pair and with nothing but
// additions, multiplications and one division, so it costs a fraction of two library calls. For
// the shapers whose output is single precision (the pump's saturator, the exciter's harmonics):
// this curve stays within about 1e-9 of the library's tangent relative to the value (the tests
// hold it within two single-precision steps over the whole input range), so their samples differ
// at most in their last bit.
namespace ostrel
{
namespace stereo_tanh
{
// Beyond 10 the tangent lies within 4.2e-9 of 1, well inside one single-precision step below 1
// (6e-8); the curve takes its value at 10 there, which also keeps the powers below finite.
inline constexpr double kClampAt = 10.0;
// tanh x = x N(x^2) / D(x^2): the fifteenth convergent of Lambert's continued fraction
// x / (1 + x^2 / (3 + x^2 / (5 + ...))), both polynomials scaled to start at 1. Up to 10 it stays
// within 1.3e-10 of the tangent relative to the value; every coefficient is positive, so the
// evaluation adds no cancellation.
inline constexpr double kNumerator[] = { 1.0,
                                         0.15053763440860216,
                                         0.005784204671857619,
                                         8.631970070605592e-05,
                                         5.754646713737061e-07,
                                         1.736939719561312e-09,
                                         2.12080551838988e-12,
                                         7.087069401469943e-16 };
inline constexpr double kDenominator[] = { 1.0,
                                           0.4838709677419355,
                                           0.033741193919169445,
                                           0.0007855092764251088,
                                           7.768773063545032e-06,
                                           3.502828434448646e-08,
                                           6.89261793476711e-11,
                                           4.7837718459922116e-14,
                                           5.211080442257311e-18 };
} // namespace stereo_tanh

// tanh of each lane. The polynomials are summed in a tree (pairs, then pairs of pairs) rather
// than term after term, so a sample's curve waits on few steps. A NaN lane gives the value at the
// clamp (the shapers' inputs are held finite before they get here).
inline StereoPair stereoTanh (StereoPair x)
{
    const auto c = [] (double value) { return StereoPair::both (value); };
    const auto* n = stereo_tanh::kNumerator;
    const auto* d = stereo_tanh::kDenominator;

    const StereoPair magnitude = lessOr (abs (x), c (stereo_tanh::kClampAt));
    const StereoPair s = magnitude * magnitude;
    const StereoPair s2 = s * s;
    const StereoPair s4 = s2 * s2;
    const StereoPair s8 = s4 * s4;

    const StereoPair numerator = ((c (n[0]) + c (n[1]) * s) + (c (n[2]) + c (n[3]) * s) * s2)
                                 + ((c (n[4]) + c (n[5]) * s) + (c (n[6]) + c (n[7]) * s) * s2) * s4;
    const StereoPair denominator = ((c (d[0]) + c (d[1]) * s) + (c (d[2]) + c (d[3]) * s) * s2)
                                   + ((c (d[4]) + c (d[5]) * s) + (c (d[6]) + c (d[7]) * s) * s2) * s4
                                   + c (d[8]) * s8;

    const StereoPair tanhOfMagnitude = magnitude * numerator / denominator;
    return ifAbove (StereoPair(), x, StereoPair() - tanhOfMagnitude, tanhOfMagnitude);
}
} // namespace ostrel
