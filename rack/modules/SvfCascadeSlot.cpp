/*
 * Runs up to five StereoSvf stages in series on the same block. The first stage uses the resonance
 * knob and later stages are Butterworth. Cut-off comes from the first knob, clamped to the filter
 * limits and optionally deviated by a unit entry. Rounding the third knob gives the number of
 * extra stages.
 */
#include "SvfCascadeSlot.h"

#include "FilterLimits.h"

namespace twv
{
namespace
{
constexpr float kMinQ = 0.1f;
constexpr float kMaxQ = 18.0f;
// Stages after the first are Butterworth (1 / sqrt 2), so only the first one resonates.
constexpr float kButterworthQ = 0.70710677f;
} // namespace

// An entry below 0 turns off the cut-off deviation in process.
SvfCascadeSlot::SvfCascadeSlot (juce::dsp::StateVariableTPTFilterType filterType, int entry)
    : type (filterType), unitEntry (entry)
{
}

void SvfCascadeSlot::prepare (double newSampleRate, int maxBlock)
{
    sampleRate = newSampleRate;
    // All stages are prepared and reset, including those the current slope leaves idle.
    for (auto& filter : filters)
    {
        filter.setType (type);
        filter.prepare ({ newSampleRate, static_cast<juce::uint32> (std::max (1, maxBlock)), 2 });
        filter.reset();
    }
}

void SvfCascadeSlot::process (float* left, float* right, int numSamples, const float* values)
{
    guardModuleInput (left, right, numSamples);
    // The cut-off is clamped to the rate's limit both before and after the unit's deviation.
    const float limit = filterlimits::highestCutoff (sampleRate);
    float cutoff = filterlimits::clampCutoff (values[0], limit);

    if (unitEntry >= 0 && unit->deviates (unitEntry))
        cutoff = filterlimits::clampCutoff (static_cast<float> (unit->apply (unitEntry, cutoff)), limit);

    // Example: a value of 2.6 rounds to 3 extra stages, so four filters run for 48 dB/octave; the
    // result is held to 0..4.
    const int extraStages = juce::jlimit (0, kMaxStages - 1, static_cast<int> (std::nearbyint (values[2])));
    const float q = juce::jlimit (kMinQ, kMaxQ, values[1]);

    for (int stage = 0; stage <= extraStages; ++stage)
    {
        auto& filter = filters[static_cast<size_t> (stage)];
        filter.setCutoffFrequency (cutoff);
        // Only the first stage takes the user's Q, which is held to 0.1..18.
        filter.setResonance (stage == 0 ? q : kButterworthQ);
        runProcessor (filter, left, right, numSamples);
    }
}
} // namespace twv
