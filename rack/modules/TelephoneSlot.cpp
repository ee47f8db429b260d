/*
 * A telephone band-pass made of two state-variable filters in series: a high-pass at the lower
 * corner, then a low-pass at the upper corner, both given the same resonance. prepare sets the
 * filter types, sizes and clears them, and loads the plain corners. Each process call works the
 * corners out again from the unit's band entry, hands a corner to its filter only when it changed,
 * sets the resonance from the first knob, and filters the block in place.
 */
#include "TelephoneSlot.h"

#include "rack/RackConstants.h"
#include "FilterLimits.h"

#include "core/unit/TidewendUnitTable.h"

namespace twv
{
namespace
{
constexpr int kBandEntry = ostrel::unit::tables::Tidewend::telephoneBand;

// "telephonePeak" 0 % is a flat Butterworth corner; 100 % adds this much resonance.
constexpr float kFlatQ = 0.7071f;
constexpr float kPeakQSpan = 4.0f;
} // namespace

void TelephoneSlot::prepare (double newSampleRate, int maxBlock)
{
    sampleRate = newSampleRate;
    lowCut.setType (juce::dsp::StateVariableTPTFilterType::highpass);
    highCut.setType (juce::dsp::StateVariableTPTFilterType::lowpass);

    // The block size handed to the filters is at least 1, with two channels.
    const juce::dsp::ProcessSpec processSpec { newSampleRate, static_cast<juce::uint32> (std::max (1, maxBlock)), 2 };
    lowCut.prepare (processSpec);
    highCut.prepare (processSpec);
    lowCut.reset();
    highCut.reset();

    lowCorner = kLowCornerHz;
    // At low sample rates the upper corner drops to the highest cutoff filterlimits allows for
    // that rate.
    highCorner = std::min (filterlimits::highestCutoff (newSampleRate), kHighCornerHz);
    lowCut.setCutoffFrequency (lowCorner);
    highCut.setCutoffFrequency (highCorner);
}

void TelephoneSlot::process (float* left, float* right, int numSamples, const float* values)
{
    guardModuleInput (left, right, numSamples);
    const float limit = filterlimits::highestCutoff (sampleRate);
    float low = kLowCornerHz;
    float high = std::min (limit, kHighCornerHz);

    // Both corners go through the same band entry, and each is clamped against the rate's limit.
    if (unit->deviates (kBandEntry))
    {
        low = filterlimits::clampCutoff (static_cast<float> (unit->apply (kBandEntry, low)), limit);
        high = filterlimits::clampCutoff (static_cast<float> (unit->apply (kBandEntry, high)), limit);
    }

    // Comparing with the stored corners skips resetting an unchanged cutoff. For this to work, the
    // stored corners must be the values prepare gave the filters.
    if (low != lowCorner)
    {
        lowCorner = low;
        lowCut.setCutoffFrequency (low);
    }
    if (high != highCorner)
    {
        highCorner = high;
        highCut.setCutoffFrequency (high);
    }

    // Half of kPercent gives 0.7071 + 4 × 0.5 = 2.7071. Values above full scale stop at 4.7071.
    const float q = values[0] < 0.0f ? kFlatQ : kFlatQ + kPeakQSpan * std::min (values[0] / kPercent, 1.0f);
    lowCut.setResonance (q);
    highCut.setResonance (q);

    runProcessor (lowCut, left, right, numSamples);
    runProcessor (highCut, left, right, numSamples);
}
} // namespace twv
