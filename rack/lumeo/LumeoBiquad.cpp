/*
 * Computes second-order filter coefficients for seven filter types from a normalised frequency, a
 * Q and a gain in dB, with K = tan(pi x frequency). The peak and shelf types have separate boost
 * and cut formulas, and each cut swaps the roles of numerator and denominator so it inverts the
 * matching boost.
 */
#include "LumeoBiquad.h"

#include <cmath>

namespace lumeo
{
namespace
{
constexpr double kDecibelsPerAmplitudeDecade = 20.0;
} // namespace

void Biquad::calc()
{
    // frequency must stay below 0.5 for K to be finite; a frequency of 0.25 gives K = 1.
    const double K = std::tan (kPi * frequency);
    const double K2 = K * K;
    // V is the linear size of |gainDb|: 6 dB gives about 1.995. The sign only picks the boost or
    // cut branch below.
    const double V = std::pow (10.0, std::abs (gainDb) / kDecibelsPerAmplitudeDecade);
    // n scales every coefficient so that the denominator's leading term becomes 1.
    const double n = 1.0 / (1.0 + K / q + K2);
    const double poleB2 = (1.0 - K / q + K2) * n;

    switch (type)
    {
        // With K = 1 and q = 0.707, n is about 0.2929, so a0 is about 0.2929, a1 about 0.5858, b1
        // = 0 and b2 about 0.1715.
        case lowPass:
            a0 = K2 * n;
            a1 = 2.0 * a0;
            a2 = a0;
            b1 = 2.0 * (K2 - 1.0) * n;
            b2 = poleB2;
            break;

        case highPass:
            a0 = n;
            a1 = -2.0 * n;
            a2 = n;
            b1 = 2.0 * (K2 - 1.0) * n;
            b2 = poleB2;
            break;

        case bandPass:
            a0 = (K / q) * n;
            a1 = 0.0;
            a2 = -a0;
            b1 = 2.0 * (K2 - 1.0) * n;
            b2 = poleB2;
            break;

        case notch:
            a0 = (1.0 + K2) * n;
            a1 = 2.0 * (K2 - 1.0) * n;
            a2 = a0;
            // The zeros sit on the unit circle at the centre frequency, so the middle terms of
            // zeros and poles are equal.
            b1 = a1;
            b2 = poleB2;
            break;

        case peak:
            if (gainDb >= 0.0)
            {
                // The boost widens the numerator's K/q term by V, while the poles stay those of
                // the plain section.
                a0 = (1.0 + V * K / q + K2) * n;
                a1 = 2.0 * (K2 - 1.0) * n;
                a2 = (1.0 - V * K / q + K2) * n;
                b1 = a1;
                b2 = poleB2;
            }
            else
            {
                // The cut moves V into the denominator with its own normaliser m, and the zeros
                // take the plain terms.
                const double m = 1.0 / (1.0 + V * K / q + K2);
                a0 = (1.0 + K / q + K2) * m;
                a1 = 2.0 * (K2 - 1.0) * m;
                a2 = (1.0 - K / q + K2) * m;
                b1 = a1;
                b2 = (1.0 - V * K / q + K2) * m;
            }
            break;

        case lowShelf:
            if (gainDb >= 0.0)
            {
                a0 = (1.0 + V * K / q + V * K2) * n;
                a1 = 2.0 * (V * K2 - 1.0) * n;
                a2 = (1.0 - V * K / q + V * K2) * n;
                b1 = 2.0 * (K2 - 1.0) * n;
                b2 = poleB2;
            }
            else
            {
                // The cut is the boost's inverse: poles and zeros swap places.
                const double m = 1.0 / (1.0 + V * K / q + V * K2);
                a0 = (1.0 + K / q + K2) * m;
                a1 = 2.0 * (K2 - 1.0) * m;
                a2 = (1.0 - K / q + K2) * m;
                b1 = 2.0 * (V * K2 - 1.0) * m;
                b2 = (1.0 - V * K / q + V * K2) * m;
            }
            break;

        // Any type value not listed above also lands here.
        case highShelf:
        default:
            if (gainDb >= 0.0)
            {
                // The boost scales the numerator's constant and K/q terms by V, raising the gain
                // above the corner.
                a0 = (V + V * K / q + K2) * n;
                a1 = 2.0 * (K2 - V) * n;
                a2 = (V - V * K / q + K2) * n;
                b1 = 2.0 * (K2 - 1.0) * n;
                b2 = poleB2;
            }
            else
            {
                const double m = 1.0 / (V + V * K / q + K2);
                a0 = (1.0 + K / q + K2) * m;
                a1 = 2.0 * (K2 - 1.0) * m;
                a2 = (1.0 - K / q + K2) * m;
                b1 = 2.0 * (K2 - V) * m;
                b2 = (V - V * K / q + K2) * m;
            }
            break;
    }
}
} // namespace lumeo
