// Each lane of a stereo pair gives exactly the bits of the scalar expression the ported effects
// wrote before their channels shared a register, signed zeros, infinities, NaN and subnormals
// included.

#include "core/StereoPair.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
using ostrel::StereoFloatPair;
using ostrel::StereoPair;

// Copies the double's bytes into an integer, so that EXPECT_EQ compares exact bit patterns. Here
// 0.0 and -0.0 differ even though they compare equal as doubles, and a NaN matches itself where ==
// would call it unequal to everything.
std::uint64_t bitsOf (double value)
{
    std::uint64_t bits = 0;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}

// The single-precision twin of the check above, used for lanes that went through narrowing or
// float arithmetic; memcpy reads the bytes without casting pointers between types.
std::uint32_t bitsOf (float value)
{
    std::uint32_t bits = 0;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}

// Operands chosen to reach every special path: signed zeros, the next double above 1, subnormals,
// magnitudes whose products overflow, values inexact in binary, an integer above float's exact
// range, both infinities and a NaN. Every ordered pair of them is tried, 17 × 17 per operation.
const std::vector<double> kValues = { 0.0, -0.0, 1.0, -1.0, 0.5, 1.0000000000000002, 3.0e-310, -4.9e-324,
                                      1.0e300, -1.0e300, 0.1, 1.0 / 3.0, 1.0e-40, 16777217.0,
                                      std::numeric_limits<double>::infinity(),
                                      -std::numeric_limits<double>::infinity(),
                                      std::numeric_limits<double>::quiet_NaN() };

// Pairs a lane-wise expression on StereoPair with the scalar double expression that each lane must
// reproduce bit for bit; name only labels failures.
struct Operation
{
    const char* name;
    StereoPair (*lanes) (StereoPair, StereoPair);
    double (*scalar) (double, double);
};

// The two select forms test comparison edge cases. With a NaN or equal operands, a < b is false,
// so the scalar form picks b; for a = NaN, b = 1 it yields 1.0, and the lane form must do the
// same.
const Operation kOperations[] = {
    { "a + b", [] (StereoPair a, StereoPair b) { return a + b; }, [] (double a, double b) { return a + b; } },
    { "a - b", [] (StereoPair a, StereoPair b) { return a - b; }, [] (double a, double b) { return a - b; } },
    { "a * b", [] (StereoPair a, StereoPair b) { return a * b; }, [] (double a, double b) { return a * b; } },
    { "a / b", [] (StereoPair a, StereoPair b) { return a / b; }, [] (double a, double b) { return a / b; } },
    { "|a|", [] (StereoPair a, StereoPair) { return abs (a); }, [] (double a, double) { return std::fabs (a); } },
    { "a < b ? a : b", [] (StereoPair a, StereoPair b) { return lessOr (a, b); },
      [] (double a, double b) { return a < b ? a : b; } },
    { "a > b ? a - b : b", [] (StereoPair a, StereoPair b) { return ifAbove (a, b, a - b, b); },
      [] (double a, double b) { return a > b ? a - b : b; } },
};

TEST (StereoPair, EachLaneMatchesTheScalarExpression)
{
    for (const auto& operation : kOperations)
        for (const double a : kValues)
            for (const double b : kValues)
            {
                // Left and right carry different operands, so a lane mix-up shows too.
                const StereoPair result = operation.lanes (StereoPair (a, b), StereoPair (b, a));
                // The right lane got its operands swapped, so its expected value is the scalar
                // expression with b first.
                const double expectedLeft = operation.scalar (a, b);
                const double expectedRight = operation.scalar (b, a);
                EXPECT_EQ (bitsOf (result.left()), bitsOf (expectedLeft)) << operation.name << " of " << a << ", " << b;
                EXPECT_EQ (bitsOf (result.right()), bitsOf (expectedRight)) << operation.name << " of " << b << ", " << a;
            }
}

TEST (StereoPair, FloatsRoundAndWidenAsCastsDo)
{
    for (const double a : kValues)
        for (const double b : kValues)
        {
            // narrow must round each lane exactly as static_cast<float> does, so 1.0e300 becomes
            // infinity and 3.0e-310 becomes zero.
            const auto narrowed = StereoPair (a, b).narrow();
            float stored[2] {};
            narrowed.store (stored);
            EXPECT_EQ (bitsOf (stored[0]), bitsOf (static_cast<float> (a))) << a;
            EXPECT_EQ (bitsOf (stored[1]), bitsOf (static_cast<float> (b))) << b;

            const auto fa = static_cast<float> (a);
            const auto fb = static_cast<float> (b);
            const float operands[2] = { fa, fb };
            const float swapped[2] = { fb, fa };
            const auto x = StereoFloatPair::load (operands);
            const auto y = StereoFloatPair::load (swapped);
            // The difference and division run in single precision and are only then widened. The
            // expected values cast (fa - fb) / 50.0f to double, so any lane that did the division
            // in double would differ in its low bits.
            const StereoPair difference ((x - y) / StereoFloatPair::both (50.0f));
            EXPECT_EQ (bitsOf (difference.left()), bitsOf (static_cast<double> ((fa - fb) / 50.0f))) << a << ", " << b;
            EXPECT_EQ (bitsOf (difference.right()), bitsOf (static_cast<double> ((fb - fa) / 50.0f))) << a << ", " << b;
        }
}
} // namespace
