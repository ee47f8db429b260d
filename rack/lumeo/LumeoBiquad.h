#pragma once

#include <cstdint>

namespace lumeo
{
inline constexpr double kPi = 3.141592653589793;

// One filter section of the pump's detector chain. Coefficients are named
// a0..a2 for the numerator and b1, b2 for the denominator (H = A(z) / (1 + B(z))).
struct Biquad
{
    enum Type : std::int32_t
    {
        lowPass = 0,
        highPass = 1,
        bandPass = 2,
        notch = 3,
        peak = 4,
        lowShelf = 5,
        highShelf = 6
    };

    std::int32_t type = lowPass;
    double frequency = 0.0;   // cut-off divided by the sample rate
    double q = 0.707;
    double gainDb = 0.0;
    double a0 = 0.0, a1 = 0.0, a2 = 0.0;
    double b1 = 0.0, b2 = 0.0;
    double z1 = 0.0, z2 = 0.0;

    // Computes the five coefficients from type, frequency, q and gainDb; the
    // state is left alone.
    void calc();

    // Transposed direct form II; the detector narrows every section's output
    // to single precision.
    double process (double in)
    {
        const double out = static_cast<float> (a0 * in + z1);
        z1 = a1 * in + z2 - b1 * out;
        z2 = a2 * in - b2 * out;
        return out;
    }

    void clearState() { z1 = z2 = 0.0; }
};
} // namespace lumeo
