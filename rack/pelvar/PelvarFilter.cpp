/*
 * One channel of the exciter's circuit model. prepare turns the sample rate into rate-scaled
 * coefficients, with B and B² appearing in the solves. apply first smooths the amount and 1 −
 * tone, then builds the terms that depend on them. It solves a first stage from the input and the
 * two stored states, then a second stage from that result and the same states. The stored states
 * carry over between calls, so prepare must run before the first apply and again whenever the rate
 * changes.
 */
#include "PelvarFilter.h"

#include "core/StereoTanh.h"

#include <algorithm>
#include <cmath>

namespace pelvar
{
namespace
{
// The circuit's component values, folded into the constants of its
// discretisation; kept verbatim so the response matches the modelled unit.
constexpr double kMaxRate = 192000.0;
constexpr double kC1Base = -6.506085981072829e-08, kC1PerRate = -1.1702375735112014e-09;
constexpr double kC2PerRate = 1.1827552270915476e-09;
constexpr double kC3PerRate = 2.3655102876496414e-10, kC3Base = 1.3225754713630522e-08;
constexpr double kC4PerRate = 1.0602733482301119e-06;
constexpr double kH0Base = 6.612877001543893e-08, kH0PerRate = 1.1827552270915476e-09;
constexpr double kH1Base = -1.3225754713630522e-08, kH1PerRate = 2.3655102876496414e-10;
constexpr double kL0Base = 6.506085981072829e-08, kL0PerRate = -1.1702375735112014e-09;
constexpr double kL1PerRate = 1.1827552270915476e-09, kL1Base = -6.612877001543893e-08;

// Per-sample smoothing of the controls inside each filter.
constexpr double kControlPole = 0.9929999709129333;
constexpr double kControlGain = 0.007000000216066837;

constexpr double kAu2 = 5.126665343612778e-23, kAu1 = -1.590410136920184e-09, kAp = -3.180820329351519e-10;
constexpr double kP0u2 = 2.3404751470224028e-09, kP0u1 = -2.365510454183095e-09, kP0p = -4.731020575299283e-10;
constexpr double kSeriesTerm = 7.885034847276984e-07;
constexpr double kFirstSolveS2 = 4.408584936754778e-05;
constexpr double kFirstSolveS1 = 8.817169873509556e-05;
constexpr double kDenominatorBase = 4.408584936754778e-05;
constexpr double kSecondP = 6.361640658703038e-10;
constexpr double kSecondU2 = -1.0253330687225556e-22, kSecondU1 = 3.180820273840368e-09;

// Faint odd and even harmonics.
constexpr double kHarmonicShare = 0.001;
} // namespace

void Filter::prepare (double sampleRate)
{
    // The rate is truncated to a whole number before B is derived. The clamp keeps B at least 1
    // even for a zero or negative rate.
    rate = static_cast<std::int64_t> (sampleRate);
    B = std::clamp (static_cast<double> (rate), 1.0, kMaxRate);
    c1 = kC1Base + kC1PerRate * B;
    c2 = kC2PerRate * B;
    c3 = kC3PerRate * B + kC3Base;
    B2 = B * B;
    c4 = kC4PerRate * B;
    h0 = kH0Base + kH0PerRate * B;
    h1 = kH1Base + kH1PerRate * B;
    l0 = kL0Base + kL0PerRate * B;
    l1 = kL1PerRate * B + kL1Base;
    // Clearing the smoothers and states means a new rate always starts silent and with the
    // controls at zero.
    u = p = s1 = s2 = x2 = 0.0;
}

double Filter::apply (double x, double amount, double tone)
{
    // Pole and gain sum to about 1, so each control settles on its input with a time constant of
    // about 142 samples.
    p = kControlPole * p + kControlGain * (1.0 - tone);
    u = kControlPole * u + kControlGain * amount;

    const double A = (kAu2 * u + kAu1) * u + kAp * p;
    const double Bq = (l0 * u + l1) * u + h1 * p;
    const double P0 = (kP0u2 * u + kP0u1) * u + kP0p * p;
    const double P1 = Bq - kSeriesTerm;

    // The old states are read before being overwritten. s2 then takes the previous s1 and s1 takes
    // x1, forming a two-sample history of the first solve.
    const double oldS1 = s1, oldS2 = s2;
    const double x1 = x - ((B * P1 + kFirstSolveS2) * oldS2 + (B2 * P0 + kFirstSolveS1) * oldS1)
                              / (((h0 + c1 * u) * u + c3 * p + kSeriesTerm) * B + kDenominatorBase);
    s2 = oldS1;
    s1 = x1;

    // The second solve combines the new x1 with the states from before this sample, so this line
    // must stay after oldS1 and oldS2 are captured.
    x2 = (x1 * (A * B2 - c4) + (kSecondP * p + u * (kSecondU2 * u + kSecondU1)) * B2 * oldS1 + (c4 + A * B2) * oldS2)
         / (((c1 * u + c2 + kH0Base) * u + c3 * p + kSeriesTerm) * B + kDenominatorBase);

    // Both harmonics' tangents at once, in the two lanes of a pair.
    const ostrel::StereoPair harmonics = ostrel::stereoTanh (ostrel::StereoPair (x2 * x2 * x2, x2 * x2 * x2 * x2));
    // The output's polarity is inverted. tanh of x2 cubed and x2 to the fourth, each scaled by
    // 0.001, are added. The even term is never negative, so it adds a small positive offset.
    return -x2 + kHarmonicShare * harmonics.left() + kHarmonicShare * harmonics.right();
}
} // namespace pelvar
