/*
 * Drives the framework's chorus as a flanger. A fixed centre delay and mix are set in prepare, and
 * depth, rate and feedback are set on each call. Depth, turned into a fraction, and rate, held to
 * its range, then pass through the unit's character within those same bounds. Feedback is only
 * held symmetrically.
 */
#include "FlangerSlot.h"

#include "rack/RackConstants.h"
#include "core/unit/TidewendUnitTable.h"

#include <algorithm>

namespace twv
{
namespace
{
constexpr int kFlangerRateEntry = ostrel::unit::tables::Tidewend::flangerRate;
constexpr int kDepthEntry = ostrel::unit::tables::Tidewend::flangerDepth;
} // namespace

float FlangerSlot::depthFor (float depthPercent, const ostrel::unit::UnitCharacter& character) noexcept
{
    // For example, 50 % becomes 0.5 before the deviation; both before and after it, the depth
    // stays within 0..1.
    return character.applyWithin (kDepthEntry, std::clamp (depthPercent / kPercent, 0.0f, 1.0f), 0.0f, 1.0f);
}

float FlangerSlot::rateFor (float rateHz, const ostrel::unit::UnitCharacter& character) noexcept
{
    return character.applyWithin (kFlangerRateEntry, std::clamp (rateHz, kMinRateHz, kMaxRateHz), kMinRateHz, kMaxRateHz);
}

float FlangerSlot::feedbackFor (float feedback) noexcept
{
    return std::clamp (feedback, -kMaxFeedback, kMaxFeedback);
}

void FlangerSlot::prepare (double newSampleRate, int maxBlock)
{
    sampleRate = newSampleRate;
    chorus.prepare ({ newSampleRate, static_cast<juce::uint32> (std::max (maxBlock, 1)), 2 });
    chorus.reset();
    // The centre delay and mix are set after the reset and never change in process.
    chorus.setCentreDelay (kCentreDelayMs);
    chorus.setMix (kChorusMix);
}

void FlangerSlot::process (float* left, float* right, int numSamples, const float* values)
{
    guardModuleInput (left, right, numSamples);
    chorus.setDepth (depthFor (values[0], *unit));
    chorus.setRate (rateFor (values[1], *unit));
    chorus.setFeedback (feedbackFor (values[2]));
    runProcessor (chorus, left, right, numSamples);
}
} // namespace twv
