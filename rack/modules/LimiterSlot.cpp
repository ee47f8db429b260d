/*
 * Drives the plintor maximiser as the rack's limiter. Two static helpers invert the engine's own
 * scales, turning a threshold in dB and a release in ms into 0..1 band settings. Prepare loads the
 * stream defaults into settings. Each process then overwrites only the threshold and release of
 * every band, so all other entries keep those defaults. Flush replays process with the knobs'
 * defaults to drain the look-ahead.
 */
#include "LimiterSlot.h"

#include "core/unit/TidewendUnitTable.h"

#include <algorithm>
#include <cmath>

namespace twv
{
namespace
{
constexpr int kLimiterReleaseEntry = ostrel::unit::tables::Tidewend::limiterRelease;

// The engine's band thresholds span 25 dB as -25 (1 - x)^2 dB, so x = 1 - sqrt(-dB) / 5.
constexpr float kThresholdSpanDb = 25.0f;
constexpr double kThresholdRoot = 5.0;

// The engine's band releases run from 10 us to 1 s as 10^(5 (x - 1)) s; 5 ln 10 undoes it.
constexpr float kShortestReleaseSeconds = 0.0000099999997f;
constexpr float kLongestReleaseSeconds = 1.0f;
constexpr double kReleaseLogSpan = 11.512925490232353;
constexpr float kMillisecondsPerSecond = 1000.0f;
} // namespace

double LimiterSlot::thresholdSetting (float thresholdDb) noexcept
{
    // Example: -9 dB gives a depth of 9, and 1 - sqrt(9) / 5 = 0.4; checking it, -25 × (1 - 0.4)^2
    // = -9 dB.
    float depth = -thresholdDb;
    if (! (depth > 0.0f))
        depth = 0.0f; // above 0 dB (or not a number) acts as 0 dB
    // Anything deeper than -25 dB is held at a depth of 25, which gives the lowest setting, 0.
    depth = std::min (depth, kThresholdSpanDb);
    return std::clamp (1.0 - std::sqrt (static_cast<double> (depth)) / kThresholdRoot, 0.0, 1.0);
}

double LimiterSlot::releaseSetting (float releaseMs) noexcept
{
    const float seconds = releaseMs / kMillisecondsPerSecond;
    // Releases shorter than 10 us, or not a number, give setting 0. Example: 10 ms is 0.01 s, and
    // ln(0.01 / 0.00001) / 11.513 = 0.6; checking it, 10^(5 × (0.6 - 1)) = 0.01 s.
    if (! (seconds >= kShortestReleaseSeconds))
        return 0.0;
    return std::log (static_cast<double> (std::min (seconds, kLongestReleaseSeconds)) / kShortestReleaseSeconds)
           / kReleaseLogSpan;
}

void LimiterSlot::prepare (double newSampleRate, int maxBlock)
{
    engine.prepare (newSampleRate, std::max (maxBlock, 1));
    // Resetting here puts the crossover, attacks and ceiling back at the engine's defaults, and
    // process changes only the band entries.
    settings = plintor::streamDefaults();
    engine.setParams (settings, false);
}

void LimiterSlot::process (float* left, float* right, int numSamples, const float* values)
{
    guardModuleInput (left, right, numSamples);
    const double threshold = thresholdSetting (values[0]);

    // The unit's release deviation is applied with 1..100 ms passed as its bounds.
    const float releaseMs = unit->applyWithin (kLimiterReleaseEntry, values[1], kMinReleaseMs, kMaxReleaseMs);
    const double release = releaseSetting (releaseMs);

    for (int band = 0; band < plintor::kBandCount; ++band)
    {
        // bandSetting maps a per-band setting and a band index to its slot in the flat settings
        // array.
        settings[static_cast<std::size_t> (plintor::bandSetting (plintor::kSettingBandThreshold, band))] = threshold;
        settings[static_cast<std::size_t> (plintor::bandSetting (plintor::kSettingBandRelease, band))] = release;
    }
    engine.setParams (settings, false);
    engine.process (left, right, left, right, numSamples);
}

void LimiterSlot::flush (float* left, float* right, int numSamples)
{
    // Only the first two values are read by process; the rest are zero.
    const float defaults[kMaxValues] = { kDefaultThresholdDb, kDefaultReleaseMs, 0.0f, 0.0f };
    process (left, right, numSamples, defaults);
}
} // namespace twv
