/*
 * Computes five biquad coefficients in the header's order for the tube engine's filters. design
 * chooses by type alone between a first-order high-pass and a peaking filter fitted to the analog
 * magnitude at its centre and at Nyquist.
 */
#include "BrasselDesign.h"

#include <algorithm>
#include <cmath>

namespace brassel::dsn
{
namespace
{
constexpr double kPi = 3.141592653589793;
constexpr double kHalfPlusUlp = 0.5000000000000001;
constexpr double kSqrtHalf = 0.7071067811865476;
// Smallest peak the design accepts; a gain of exactly 1 has no peak to match.
constexpr double kMinPeakGain = 1.000001;
// Upper limit of the matched frequency, just below the Nyquist angle.
constexpr double kMaxAngleOverRate = 3.1337386719558187;
// Keeps the Nyquist gain strictly inside the peak so the match stays solvable.
constexpr double kNyquistMargin = 0.999999;

double square (double v) { return v * v; }

void firstOrderHighPass (double* c, double sampleRate, double frequency, double gain)
{
    const double h = 0.5 / sampleRate;
    const double w2 = square (2.0 * kPi * frequency);
    const double k = kPi * sampleRate / std::sqrt (square (kPi * sampleRate) + w2);
    const double o = k * k;
    const double r = o * o * kHalfPlusUlp;
    const double u = kSqrtHalf * o;
    const double t = std::sqrt (o - r) * std::tan (h * std::sqrt (w2 / (1.0 - r)) * u) / u;
    const double v = 1.0 / (t + 1.0);
    // b1 is the negative of b0, so the response is exactly zero at DC whatever the gain.
    c[0] = k * gain * v;
    c[1] = -k * gain * v;
    c[2] = (t - 1.0) * v;
    c[3] = 0.0;
    c[4] = 0.0;
}

void peaking (double* c, double sampleRate, double frequency, double q, double gain)
{
    const double h = 0.5 / sampleRate;
    // Always designs a boost: a cut of gain g uses G = 1/g and inverts the result at the end, so
    // gain 0.5 designs a boost of 2.
    double G = gain >= 1.0 ? gain : 1.0 / gain;
    // Gains of exactly 1 or very near it become a tiny boost, keeping the divisions by E - 1 and r
    // - 1 away from zero.
    G = std::max (G, kMinPeakGain);
    const double G2 = G * G;
    const double w0 = 2.0 * kPi * frequency;
    const double w02 = w0 * w0;
    // Below this limit wc equals w0, so D is zero, r is G squared and E is the peak gain G.
    const double wc = std::min (w0, kMaxAngleOverRate * sampleRate);
    const double wc2 = wc * wc;
    const double t1 = std::tan (h * wc);
    const double q2 = q * q;

    const double D = q2 * square (wc2 - w02);
    const double r = (D + G2 * wc2 * w02) / (D + wc2 * w02);
    const double E = std::sqrt (r);
    const double bandwidthTerm = std::sqrt ((4.0 * E * q2 - E - 4.0 * q2 + G2) * (G2 - E));
    const double t2 = std::tan (std::sqrt (2.0 * (2.0 * E * q2 + G2 - E - 2.0 * q2 - bandwidthTerm) / (E - 1.0)) * w0 * h * 0.5 / q);

    const double nyquist2 = square (kPi * sampleRate);
    const double offPeak = q2 * square (nyquist2 - w02);
    double HN = std::sqrt ((offPeak + G2 * nyquist2 * w02) / (offPeak + nyquist2 * w02));
    // HN is the analog magnitude at Nyquist. Capping it just inside E keeps r - HN squared
    // positive under the square roots below.
    HN = std::min (HN, (E - 1.0) * kNyquistMargin + 1.0);

    const double V = std::sqrt ((r - HN * HN) / (r - 1.0)) * t1 * t1;
    const double I = 2.0 * V * (r - HN - std::sqrt ((r - HN * HN) * (r - 1.0)));
    const double t22 = t2 * t2;
    const double F = (t22 * I + E * square (t22 - V) - square (HN * t22 - V)) / ((r - E) * t22);
    const double S = std::sqrt (F * r - I);
    const double sqrtF = std::sqrt (F);

    const double n0 = HN + V + S, n1 = -2.0 * (HN - V), n2 = HN + V - S;
    const double d0 = 1.0 + V + sqrtF, d1 = -2.0 * (1.0 - V), d2 = 1.0 + V - sqrtF;

    // A cut swaps the two polynomials and divides by n0, so the leading denominator term stays 1.
    if (gain >= 1.0)
    {
        c[0] = n0 / d0;
        c[1] = n1 / d0;
        c[2] = d1 / d0;
        c[3] = n2 / d0;
        c[4] = d2 / d0;
    }
    else
    {
        c[0] = d0 / n0;
        c[1] = d1 / n0;
        c[2] = n1 / n0;
        c[3] = d2 / n0;
        c[4] = n2 / n0;
    }
}
} // namespace

void design (double* coefficients, int type, double sampleRate, double frequency, double q, double gain)
{
    // Any type other than 15 gets the peaking design; q is ignored for the high-pass.
    if (type == kFirstOrderHighPass)
        firstOrderHighPass (coefficients, sampleRate, frequency, gain);
    else
        peaking (coefficients, sampleRate, frequency, q, gain);
}
} // namespace brassel::dsn
