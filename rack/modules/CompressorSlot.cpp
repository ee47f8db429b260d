/*
 * Turns the four knob values into compressor settings. Threshold, ratio and release pass through
 * the unit's character inside the knob ranges, while attack is only floored. process applies the
 * settings once per call, then runs each channel through the compressor sample by sample.
 */
#include "CompressorSlot.h"

#include "rack/RackConstants.h"
#include "core/unit/TidewendUnitTable.h"

#include <algorithm>

namespace twv
{
namespace
{
constexpr int kThresholdEntry = ostrel::unit::tables::Tidewend::compressorThreshold;
constexpr int kRatioEntry = ostrel::unit::tables::Tidewend::compressorRatio;
constexpr int kCompressorReleaseEntry = ostrel::unit::tables::Tidewend::compressorRelease;

} // namespace

CompressorSlot::Settings CompressorSlot::settingsFor (const float* values, const ostrel::unit::UnitCharacter& character) noexcept
{
    Settings settings {};
    settings.thresholdDb = character.applyWithin (kThresholdEntry, values[0], kMinThresholdDb, kMaxThresholdDb);
    // A ratio below 1 is raised to 1 before the deviation, so the character always starts from a
    // valid ratio.
    settings.ratio = character.applyWithin (kRatioEntry, std::max (values[1], kMinRatio), kMinRatio, kMaxRatio);
    settings.attackMs = std::max (values[2], kMinTimeMs);
    settings.releaseMs = character.applyWithin (kCompressorReleaseEntry, std::max (values[3], kMinTimeMs), kMinTimeMs, kMaxReleaseMs);
    return settings;
}

void CompressorSlot::prepare (double newSampleRate, int maxBlock)
{
    sampleRate = newSampleRate;
    // The block size is floored at 1, so prepare is never given a zero size.
    compressor.prepare ({ newSampleRate, static_cast<juce::uint32> (std::max (maxBlock, 1)), 2 });
    compressor.reset();
}

void CompressorSlot::process (float* left, float* right, int numSamples, const float* values)
{
    guardModuleInput (left, right, numSamples);
    const Settings settings = settingsFor (values, *unit);
    compressor.setThreshold (settings.thresholdDb);
    compressor.setRatio (settings.ratio);
    compressor.setAttack (settings.attackMs);
    compressor.setRelease (settings.releaseMs);

    // Running all of left before right gives the same result as interleaving, because each channel
    // index keeps its own envelope.
    for (int i = 0; i < numSamples; ++i)
        left[i] = compressor.processSample (kLeft, left[i]);
    for (int i = 0; i < numSamples; ++i)
        right[i] = compressor.processSample (kRight, right[i]);
}
} // namespace twv
