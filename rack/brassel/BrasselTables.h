#pragma once

#include <array>
#include <cstddef>

// Constant curves of the tube engine: the tube's transfer table, the taper of
// the pots and the component sets of the tone circuit.
namespace brassel
{
inline constexpr int kTubeTableSize = 1025;
inline constexpr int kTubeTableCentre = 512;

namespace detail
{
// Measured points of the tube stage (index across the shaper's normalised input
// range, output level). The curve is asymmetric: it settles near -0.27 below the
// centre with a dip near 448, and near +0.74 above it with a crest near 768.
inline constexpr int kTubeKnotCount = 14;
inline constexpr double kTubeKnotIndex[kTubeKnotCount] = { 0, 256, 448, 480, 504, 511, 512, 513, 520, 544, 576, 640, 768, 1024 };
inline constexpr double kTubeKnotValue[kTubeKnotCount] = { -0.2688025, -0.2671688, -0.2981729, -0.2255700, -0.0682184,
                                                           -0.0088086, 0.0,        0.0088727,  0.0722930,  0.2852088,
                                                           0.5059323,  0.7195113,  0.7551671,  0.7414833 };

constexpr double absolute (double v) { return v < 0 ? -v : v; }
constexpr bool sameSign (double a, double b) { return (a > 0 && b > 0) || (a < 0 && b < 0); }

// End slope of a shape-preserving cubic: the three-point estimate, kept from
// overshooting the data.
constexpr double endSlope (double h0, double h1, double secant0, double secant1)
{
    double d = ((2 * h0 + h1) * secant0 - h0 * secant1) / (h0 + h1);
    if (! sameSign (d, secant0))
        d = 0;
    else if (! sameSign (secant0, secant1) && absolute (d) > absolute (3 * secant0))
        d = 3 * secant0;
    return d;
}

// The table between the measured points is a monotone piecewise cubic
// (Fritsch-Carlson): it passes through every point, adds no wiggles of its own,
// and its slopes vanish at the dip and the crest, which land on the measured
// points 448 and 768.
constexpr std::array<float, kTubeTableSize> makeTubeTable()
{
    constexpr int n = kTubeKnotCount;
    double h[n - 1] {};
    double secant[n - 1] {};
    for (int k = 0; k < n - 1; ++k)
    {
        h[k] = kTubeKnotIndex[k + 1] - kTubeKnotIndex[k];
        secant[k] = (kTubeKnotValue[k + 1] - kTubeKnotValue[k]) / h[k];
    }

    double slope[n] {};
    for (int k = 1; k < n - 1; ++k)
    {
        if (sameSign (secant[k - 1], secant[k]))
        {
            const double w1 = 2 * h[k] + h[k - 1];
            const double w2 = h[k] + 2 * h[k - 1];
            slope[k] = (w1 + w2) / (w1 / secant[k - 1] + w2 / secant[k]);
        }
    }
    slope[0] = endSlope (h[0], h[1], secant[0], secant[1]);
    slope[n - 1] = endSlope (h[n - 2], h[n - 3], secant[n - 2], secant[n - 3]);

    std::array<float, kTubeTableSize> table {};
    int k = 0;
    for (int i = 0; i < kTubeTableSize; ++i)
    {
        while (k < n - 2 && i >= kTubeKnotIndex[k + 1])
            ++k;
        const double t = (i - kTubeKnotIndex[k]) / h[k];
        const double t2 = t * t, t3 = t2 * t;
        const double value = (2 * t3 - 3 * t2 + 1) * kTubeKnotValue[k] + (t3 - 2 * t2 + t) * h[k] * slope[k]
                             + (-2 * t3 + 3 * t2) * kTubeKnotValue[k + 1] + (t3 - t2) * h[k] * slope[k + 1];
        table[static_cast<std::size_t> (i)] = static_cast<float> (value);
    }
    return table;
}
} // namespace detail

// Output of the tube stage across its normalised input range; T[512] = 0.
inline constexpr std::array<float, kTubeTableSize> kTubeTable = detail::makeTubeTable();

// Taper of the drive and warmth pots at 0, 0.05, ... 1.
inline constexpr int kPotLawPoints = 21;
inline constexpr double kPotLaw[kPotLawPoints] = { 0,     0.164, 0.303, 0.419, 0.516, 0.599, 0.668,
                                                   0.726, 0.774, 0.815, 0.85,  0.879, 0.903, 0.924,
                                                   0.941, 0.956, 0.968, 0.978, 0.987, 0.994, 1.0 };

// Pot law L(p) for p in 0..1 (values outside and NaN are clamped first).
double potLaw (double position);

// Tone circuit parts, indexed by the component-set switch (0..3).
inline constexpr int kComponentSets = 4;
inline constexpr double kCapacitance[kComponentSets] = { 6.27e-08, 5.64e-08, 4.935e-09, 4.4535580524344565e-09 };
inline constexpr double kInductance[kComponentSets] = { 0.122, 0.068, 0.122, 0.068 };
inline constexpr double kSeriesResistance[kComponentSets] = { 3000, 3450, 3050, 3400 };
} // namespace brassel
