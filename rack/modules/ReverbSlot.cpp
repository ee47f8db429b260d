/*
 * Feeds each block through a linear-interpolating pre-delay and then the hall reverb, in place.
 * The decay and diffusion controls come from the knobs and the unit through two static helpers.
 * The decay deviation is applied on the hall's reverberation-time scale and mapped back to a
 * control. Prepare sizes the delay line for the longest pre-delay at the new rate.
 */
#include "ReverbSlot.h"

#include "rack/RackConstants.h"
#include "core/unit/TidewendUnitTable.h"

#include <algorithm>
#include <cmath>

namespace twv
{
namespace
{
constexpr int kDecayEntry = ostrel::unit::tables::Tidewend::reverbDecay;
constexpr int kDiffusionEntry = ostrel::unit::tables::Tidewend::reverbDiffusion;

constexpr double kMsPerSecond = 1000.0;

// The hall turns its decay control into a reverberation time through control^(1 / 0.29765); a
// unit's deviation scales that time scale, so the control goes there and back.
constexpr double kToTimeScale = 3.3596505963379806;
constexpr float kFromTimeScale = 0.29765f;

} // namespace

float ReverbSlot::decayControl (float tailPercent, const ostrel::unit::UnitCharacter& character) noexcept
{
    float decay = heldWithin (tailPercent / kPercent, 0.0f, 1.0f);
    if (character.deviates (kDecayEntry))
    {
        // Example: a control of 0.5 becomes a time of 0.5^3.3597 ≈ 0.097. A unit that doubles it
        // gives 0.195, and 0.195^0.29765 ≈ 0.61 is the new control.
        double time = std::pow (static_cast<double> (decay), kToTimeScale);
        // Clamped on the time scale, so the power back can't leave 0..1.
        time = heldWithin (character.apply (kDecayEntry, time), 0.0, 1.0);
        decay = std::pow (static_cast<float> (time), kFromTimeScale);
    }
    return heldWithin (decay, 0.0f, 1.0f);
}

float ReverbSlot::diffusionControl (float diffusePercent, const ostrel::unit::UnitCharacter& character) noexcept
{
    float diffusion = heldWithin (diffusePercent / kPercent, 0.0f, 1.0f);
    if (character.deviates (kDiffusionEntry))
        diffusion = static_cast<float> (heldWithin (character.apply (kDiffusionEntry, diffusion), 0.0, 1.0));
    return heldWithin (diffusion, 0.0f, 1.0f);
}

void ReverbSlot::prepare (double newSampleRate, int maxBlock)
{
    sampleRate = newSampleRate;
    hall.prepare (newSampleRate);

    // The line holds 250 ms at any rate: at 48 kHz that is ceil(0.25 × 48000) + 2 = 12002 samples.
    preDelay.setMaximumDelayInSamples (static_cast<int> (std::ceil (kMaxPreDelaySeconds * newSampleRate)) + kPreDelayHeadroom);
    preDelay.prepare ({ newSampleRate, static_cast<juce::uint32> (std::max (maxBlock, 1)), 2 });
    preDelay.reset();
}

void ReverbSlot::process (float* left, float* right, int numSamples, const float* values)
{
    guardModuleInput (left, right, numSamples);
    hall.setDecay (decayControl (values[0], *unit));
    hall.setDiffusion (diffusionControl (values[2], *unit));

    const float preDelayMs = std::clamp (values[1], 0.0f, kMaxPreDelayMs);
    // Milliseconds become fractional samples for the linear interpolation: 100 ms at 48 kHz is
    // 4800 samples.
    preDelay.setDelay (static_cast<float> (static_cast<double> (preDelayMs) / kMsPerSecond * sampleRate));
    for (int i = 0; i < numSamples; ++i)
    {
        // The line keeps separate state for each channel, so running all of the left channel
        // before the right gives the same result as interleaving them.
        preDelay.pushSample (kLeft, left[i]);
        left[i] = preDelay.popSample (kLeft);
    }
    for (int i = 0; i < numSamples; ++i)
    {
        preDelay.pushSample (kRight, right[i]);
        right[i] = preDelay.popSample (kRight);
    }

    // The hall runs after the pre-delay, in place, on the already delayed signal.
    hall.process (left, right, left, right, numSamples);
}
} // namespace twv
