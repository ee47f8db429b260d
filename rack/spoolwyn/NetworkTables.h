/*
 * Holds the fixed voicing data of the three machine models as constexpr tables: for each tape
 * speed a list of equaliser bands and, for models B and C, compressor settings, plus model A's
 * limiter. The builder walks each Filter table in row order. Runs of state-variable rows become
 * one filter series, and each biquad row becomes its own node that splits the series around it.
 * Row order is therefore processing order. Index 0, 1 and 2 of each family match the speed numbers
 * the engine switches between.
 */
#pragma once

#include <array>
#include <cstddef>

namespace spoolwyn::tables
{

// One filter of a speed equaliser. Bell, LP, HP and high shelf are state-variable
// bands; BqLowPass and BqHighPass are Butterworth biquads (q and gain unused).
enum class Band
{
    Bell,
    LowPass,
    HighPass,
    HighShelf,
    BqLowPass,
    BqHighPass
};

struct Filter
{
    Band band;
    // In Hz, handed unchanged to the filter's configure together with q and gainDb.
    double frequency;
    double q;
    double gainDb;
};

// The equalisers that voice each machine model at each tape speed.
inline constexpr std::array<Filter, 5> kSpeedEqA0 { {
    { Band::Bell, 12500.0, 1.0, -0.35 },
    { Band::Bell, 4370.0, 1.0, 0.19 },
    { Band::Bell, 122.96, 1.0, -0.28 },
    { Band::Bell, 49.43, 0.5, 0.99 },
    { Band::Bell, 17300.0, 2.29, 0.49 },
} };

inline constexpr std::array<Filter, 6> kSpeedEqA1 { {
    { Band::Bell, 71.0, 2.49, -0.54 },
    { Band::Bell, 4890.0, 0.85, 0.78 },
    { Band::Bell, 1000.0, 1.0, 0.0 },
    { Band::Bell, 60.0, 1.45, 0.65 },
    { Band::Bell, 33.0, 1.94, -0.73 },
    { Band::Bell, 12187.79, 0.46, 1.16 },
} };

inline constexpr std::array<Filter, 9> kSpeedEqA2 { {
    { Band::Bell, 30.72, 1.04, 0.99 },
    { Band::Bell, 27.28, 1.0, -0.17 },
    { Band::Bell, 52.11, 0.46, -0.5 },
    { Band::Bell, 1300.0, 0.46, 0.22 },
    { Band::Bell, 1000.0, 1.0, 0.0 },
    { Band::Bell, 15055.77, 0.43, 2.48 },
    { Band::Bell, 4408.01, 0.88, -0.17 },
    { Band::Bell, 56.4, 0.88, -0.17 },
    { Band::Bell, 17300.0, 0.77, -2.62 },
} };

// The builder splits this table into four children: the 39 Hz biquad high-pass, a series of twelve
// bells, the 14800 Hz biquad low-pass and a series of the last two bells.
inline constexpr std::array<Filter, 16> kSpeedEqB0 { {
    { Band::BqHighPass, 39.0, 1.0, 0.0 },
    { Band::Bell, 37.18, 0.75, 1.31 },
    { Band::Bell, 64.37, 1.0, 1.32 },
    { Band::Bell, 93.17, 2.2, -0.66 },
    { Band::Bell, 250.67, 2.86, -0.44 },
    { Band::Bell, 327.43, 2.86, 0.44 },
    { Band::Bell, 532.67, 0.35, 0.83 },
    { Band::Bell, 850.12, 1.3, -0.22 },
    { Band::Bell, 1269.16, 3.18, -0.22 },
    { Band::Bell, 1969.42, 0.3, 0.17 },
    { Band::Bell, 14597.9, 1.0, 0.65 },
    { Band::Bell, 7629.95, 1.3, -0.44 },
    { Band::Bell, 10553.7, 3.64, -0.22 },
    { Band::BqLowPass, 14800.0, 1.0, 0.0 },
    { Band::Bell, 8700.0, 0.59, 1.31 },
    { Band::Bell, 164.42, 1.0, -0.66 },
} };

// Both biquads come last here, so the twelve bells form a single series followed by two separate
// biquads.
inline constexpr std::array<Filter, 14> kSpeedEqB1 { {
    { Band::Bell, 25.0, 0.77, 1.99 },
    { Band::Bell, 37.45, 1.33, 0.99 },
    { Band::Bell, 72.49, 1.3, 0.99 },
    { Band::Bell, 109.18, 1.07, -0.83 },
    { Band::Bell, 168.0, 2.86, 0.65 },
    { Band::Bell, 232.0, 2.86, 0.22 },
    { Band::Bell, 298.0, 2.8, -0.22 },
    { Band::Bell, 428.0, 1.3, 0.22 },
    { Band::Bell, 1000.0, 3.64, -0.22 },
    { Band::Bell, 1900.0, 1.0, -0.22 },
    { Band::Bell, 6551.28, 2.42, -0.2 },
    { Band::Bell, 9400.0, 0.35, -0.44 },
    { Band::BqHighPass, 26.5, 1.0, 0.0 },
    { Band::BqLowPass, 13500.0, 1.0, 0.0 },
} };

// The high speed shares the twelve bells of the low speed, with a wider top and
// the high-pass moved to the end.
inline constexpr std::array<Filter, 16> kSpeedEqB2 { {
    { Band::Bell, 37.18, 0.75, 1.31 },
    { Band::Bell, 64.37, 1.0, 1.32 },
    { Band::Bell, 93.17, 2.2, -0.66 },
    { Band::Bell, 250.67, 2.86, -0.44 },
    { Band::Bell, 327.43, 2.86, 0.44 },
    { Band::Bell, 532.67, 0.35, 0.83 },
    { Band::Bell, 850.12, 1.3, -0.22 },
    { Band::Bell, 1269.16, 3.18, -0.22 },
    { Band::Bell, 1969.42, 0.3, 0.17 },
    { Band::Bell, 14597.9, 1.0, 0.65 },
    { Band::Bell, 7629.95, 1.3, -0.44 },
    { Band::Bell, 10553.7, 3.64, -0.22 },
    { Band::BqLowPass, 19800.0, 1.0, 0.0 },
    { Band::Bell, 8700.0, 0.59, 1.31 },
    { Band::Bell, 164.42, 1.0, -0.66 },
    { Band::BqHighPass, 39.0, 1.0, 0.0 },
} };

// The one state-variable low-pass row sits between bells, so it joins them and this whole table
// becomes a single series of ten bands.
inline constexpr std::array<Filter, 10> kSpeedEqC0 { {
    { Band::Bell, 20.0, 0.3, 0.99 },
    { Band::Bell, 53.5, 0.3, 0.33 },
    { Band::Bell, 100.0, 0.77, 0.44 },
    { Band::Bell, 178.0, 1.0, -0.22 },
    { Band::Bell, 396.0, 0.59, 0.22 },
    { Band::Bell, 1300.0, 0.46, -0.65 },
    { Band::Bell, 10130.22, 0.39, -2.32 },
    { Band::LowPass, 17410.07, 0.71, 0.0 },
    { Band::Bell, 6380.49, 0.3, 0.5 },
    { Band::Bell, 1000.0, 1.0, 0.0 },
} };

inline constexpr std::array<Filter, 6> kSpeedEqC1 { {
    { Band::HighPass, 20.0, 0.71, 0.0 },
    { Band::Bell, 3600.0, 0.59, 1.09 },
    { Band::Bell, 1200.0, 0.77, -0.44 },
    { Band::LowPass, 15872.58, 0.71, 0.0 },
    { Band::Bell, 15055.77, 0.35, -0.99 },
    { Band::Bell, 27.64, 1.0, 0.66 },
} };

// The two identical 19868.4 Hz low-pass rows run one after the other in the same series, so their
// responses multiply.
inline constexpr std::array<Filter, 9> kSpeedEqC2 { {
    { Band::HighShelf, 10679.8, 0.87, 0.99 },
    { Band::Bell, 5445.28, 0.33, 0.66 },
    { Band::Bell, 314.06, 0.3, -0.5 },
    { Band::Bell, 42.18, 0.39, 1.16 },
    { Band::LowPass, 19868.4, 0.71, 0.0 },
    { Band::LowPass, 19868.4, 0.71, 0.0 },
    { Band::Bell, 1843.56, 0.35, -0.5 },
    { Band::Bell, 66.09, 0.71, -0.66 },
    { Band::Bell, 442.75, 0.4, 0.99 },
} };

// One tape-speed compressor (knee 0 dB for all).
struct Compressor
{
    // All four fields are copied one by one into a compressor node by the builder.
    double releaseMs;
    double attackMs;
    double thresholdDb;
    double slope; // 1 / ratio
};

// Ratios 5:1, 6:1 and 10:1 (slopes 0.2, 1/6 and 0.1) share a -11.2 dB threshold. The row used is
// picked by speed index after the engine swaps model B's two lower speeds.
inline constexpr std::array<Compressor, 3> kSpeedCompB { {
    { 187.1, 5.2, -11.2, 0.2 },
    { 217.1, 18.2, -11.2, 1.0 / 6.0 },
    { 300.0, 20.4, -11.2, 0.1 },
} };

// The first two speeds share identical settings, 5:1 above -12.7 dB. Only the top speed has a
// longer release and a shorter attack.
inline constexpr std::array<Compressor, 3> kSpeedCompC { {
    { 150.6, 100.0, -12.7, 0.2 },
    { 150.6, 100.0, -12.7, 0.2 },
    { 256.6, 89.8, -12.7, 0.2 },
} };

// Model A's brick-wall limiter.
inline constexpr Compressor kLimiterA { 37.7, 0.0, 0.0, 0.001 };

} // namespace spoolwyn::tables
