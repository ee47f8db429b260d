/*
 * Finds onsets by running a copy of the capture through a transient shaper set to full attack, no
 * sustain and unity output, then dividing each shaped sample by the original sample of the louder
 * channel; that ratio follows the shaper's gain. prepare must run before process, because it sizes
 * the two-channel work buffer and configures the shaper once. The armed flag persists across
 * calls. A gain that stays above the threshold therefore fires only once, and fires again only
 * after it drops below a re-arm level halfway between unity and the threshold.
 */
#include "TransientTrigger.h"

#include <cmath>

namespace twv
{
namespace
{
// Samples quieter than about -60 dBFS neither fire nor re-arm: a gain spike there means nothing.
constexpr float kQuietLevel = 0.001f;
// The threshold runs from 12 dB of onset gain at 0 % sensitivity down to 2 dB at 100 %.
constexpr float kLeastSensitiveDb = 12.0f;
constexpr float kSensitivityRangeDb = 10.0f;
constexpr double kFullAttack = 100.0;
} // namespace

void TransientTrigger::prepare (double newSampleRate, int maxBlock)
{
    sampleRate = newSampleRate;
    // A zero or negative maxBlock still gives a one-sample buffer, and process never handles more
    // samples per call than this size.
    const int size = std::max (1, maxBlock);
    if (work.getNumChannels() != 2 || work.getNumSamples() != size)
        work.setSize (2, size);
    if (! prepared)
    {
        shaper.attack = kFullAttack;
        shaper.sustain = 0.0;
        shaper.output = 1.0;
        shaper.prepareToPlay (sampleRate, maxBlock);
        prepared = true;
    }
    else
    {
        // Later calls only recompute the shaper's coefficients for the new rate, so its envelopes
        // keep their state.
        reset();
    }
    armed = true;
}

void TransientTrigger::reset()
{
    if (! prepared)
        return;
    shaper.sampleRate = sampleRate;
    shaper.computeCoefficients();
}

int TransientTrigger::process (const juce::AudioBuffer<float>& capture, int numSamples, float sensitivity,
                               int* offsets, int maxOffsets)
{
    // Samples past the work buffer's size are neither shaped nor reported.
    const int n = std::min (numSamples, work.getNumSamples());
    const int captureChannels = capture.getNumChannels();
    if (n <= 0 || captureChannels == 0)
        return 0;

    if (capture.hasBeenCleared())
        work.clear (0, n);
    else
    {
        work.copyFrom (0, 0, capture, 0, 0, n);
        // A mono capture is copied into both work channels.
        work.copyFrom (1, 0, capture, captureChannels > 1 ? 1 : 0, 0, n);
    }

    // This buffer refers to work's memory, so the shaper writes its result into work in place.
    juce::AudioBuffer<float> shaped (work.getArrayOfWritePointers(), 2, n);
    shaper.process (shaped);

    // Worked example: sensitivity 50 gives s 0.5, so 7 dB, a threshold of about 2.24 and a re-arm
    // level of about 1.62. A negative or NaN sensitivity gives 12 dB (about 3.98), and anything
    // above 100 stays at 2 dB.
    const float s = std::isfinite (sensitivity) ? sensitivity / 100.0f : 0.0f;
    const float thresholdDb = s < 0.0f ? kLeastSensitiveDb : kLeastSensitiveDb - kSensitivityRangeDb * std::min (1.0f, s);
    const float threshold = std::pow (10.0f, thresholdDb / 20.0f);
    const float rearmLevel = (threshold - 1.0f) * 0.5f + 1.0f;

    const int lastChannel = std::min (2, captureChannels) - 1;
    const auto* capture0 = capture.getReadPointer (0);
    const auto* captureLast = capture.getReadPointer (lastChannel);
    int written = 0;
    for (int k = 0; k < n; ++k)
    {
        // The louder channel decides each sample, and a tie goes to channel 0.
        const int c = std::abs (capture0[k]) >= std::abs (captureLast[k]) ? 0 : lastChannel;
        const float o = capture.getReadPointer (c)[k];
        // Written as a negated comparison so that a NaN sample is skipped as well.
        if (! (std::abs (o) >= kQuietLevel))
            continue;
        const float v = work.getReadPointer (c)[k] / o;
        if (armed && v >= threshold)
        {
            // Onsets past maxOffsets are dropped, but they still disarm the trigger.
            if (written < maxOffsets)
                offsets[written++] = k;
            armed = false;
        }
        else if (! armed && v < rearmLevel)
        {
            armed = true;
        }
    }
    return written;
}
} // namespace twv
