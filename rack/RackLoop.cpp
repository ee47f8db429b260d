// The rack's work on the audio thread: every chunk of the wet signal through the 24 slots.

#include "GainRamp.h"
#include "rack/RackConstants.h"
#include "RackChain.h"

#include "core/Parameters.h"

#include <cmath>

namespace twv
{
namespace
{
// Input and output levels at or below this are silence.
constexpr float kSilenceDb = -100.0f;

// The unit trim never moves a module's level further than this, either way.
constexpr float kMaxTrimDb = 48.0f;


float gainOf (float decibels) noexcept
{
    return decibels > kSilenceDb ? std::pow (10.0f, decibels / 20.0f) : 0.0f;
}

float sweep (float value, float range, float amount) noexcept
{
    return value + (range - value) * amount;
}

// gainOf for a level that mostly stays put from one sub-chunk to the next: the power is taken
// again only when the level changes.
class GainOfLevel
{
public:
    float operator() (float decibels) noexcept
    {
        if (! known || decibels != lastDecibels)
        {
            lastDecibels = decibels;
            lastGain = gainOf (decibels);
            known = true;
        }
        return lastGain;
    }

private:
    float lastDecibels = 0.0f;
    float lastGain = 1.0f;
    bool known = false;
};
} // namespace

void RackChain::process (juce::AudioBuffer<float>& wet,
                         const juce::AudioBuffer<float>& source,
                         int numSamples,
                         const float* windowPhase,
                         int windowPhaseSize)
{
    if (passThrough || numSamples < 1 || wet.getNumChannels() < 2)
        return;

    numSamples = std::min (numSamples, wet.getNumSamples());
    if (windowPhase == nullptr)
        windowPhaseSize = 0;

    // A chunk longer than prepared is taken in prepared-size pieces, so no scratch buffer overruns.
    for (int offset = 0; offset < numSamples; offset += preparedBlock)
    {
        const int length = std::min (preparedBlock, numSamples - offset);

        followSourceAt (source, offset, length);

        const int phaseOffset = std::min (offset, windowPhaseSize);
        processPiece (wet.getWritePointer (0, offset),
                      wet.getWritePointer (1, offset),
                      length,
                      windowPhase == nullptr ? nullptr : windowPhase + phaseOffset,
                      windowPhaseSize - phaseOffset);
    }
}

void RackChain::processPiece (float* left, float* right, int numSamples, const float* windowPhase, int windowPhaseSize)
{
    for (int i = 0; i < kNumSlots; ++i)
    {
        auto& slot = slots[static_cast<size_t> (i)];

        if (! isActive (i))
        {
            slot.wasActive = false;
            payOwedTail (slot, numSamples);
            continue;
        }

        if (! slot.wasActive)
        {
            slot.primed = false;
            // The dry path was not fed while the slot slept: what it holds is old audio that
            // must not come back now.
            slot.dry.reset();
        }
        slot.wasActive = true;
        slot.owed = slot.module->flushLength();

        processSlot (slot, left, right, numSamples, windowPhase, windowPhaseSize);
    }
}

void RackChain::payOwedTail (Slot& slot, int numSamples)
{
    if (slot.owed <= 0)
        return;

    const int m = std::min (slot.owed, numSamples);
    flushBuffer.clear (0, m);
    slot.module->flush (flushBuffer.getWritePointer (0), flushBuffer.getWritePointer (1), m);
    slot.owed -= m;
}

float RackChain::trimDecibels (const Slot& slot, int row) const
{
    const int entry = slot.unitTrim;
    if (entry < 0 || character->table == nullptr || entry >= character->table->count)
        return 0.0f;
    if (! character->deviates (entry, row))
        return 0.0f;

    // A factor entry applied to a base of 0 dB leaves 0 dB.
    if (! character->isAdditive (entry))
        return 0.0f;

    const auto decibels = static_cast<float> (character->deviation (entry, row));
    return juce::jlimit (-kMaxTrimDb, kMaxTrimDb, decibels);
}

void RackChain::processSlot (Slot& slot, float* left, float* right, int numSamples, const float* windowPhase, int windowPhaseSize)
{
    auto& module = *slot.module;
    const int sub = std::max (1, std::min (module.chunk(), numSamples));
    const int latency = module.latency();
    float* dryLeft = dryBuffer.getWritePointer (0);
    float* dryRight = dryBuffer.getWritePointer (1);
    GainOfLevel inGainOf, outGainOf, inGainOfL, inGainOfR, outGainOfL, outGainOfR;

    for (int pos = 0; pos < numSamples; pos += sub)
    {
        const int len = std::min (sub, numSamples - pos);

        // How far every swept control sits between its value and its Range twin.
        float amount = 0.0f;
        if (nearestIndex (slot.follow.get(), followInactive) == followBySource)
            amount = followAmountAt (pos);
        else if (windowPhaseSize > 0)
            amount = windowPhase[std::min (pos, windowPhaseSize - 1)];
        amount = std::isfinite (amount) ? juce::jlimit (0.0f, 1.0f, amount) : 0.0f;

        float values[RackModule::kMaxValues] = {};
        const size_t count = std::min (slot.swept.size(), static_cast<size_t> (RackModule::kMaxValues));
        for (size_t k = 0; k < count; ++k)
        {
            const auto& knob = slot.swept[k];
            const float value = knob.value.get();
            const float swept = knob.range.isValid() ? sweep (value, knob.range.get(), amount) : value;
            // Two huge finite ends can still sweep to infinity; the knob's own value stands in.
            values[k] = std::isfinite (swept) ? swept : value;
        }

        const float inDb = sweep (slot.input.get(), slot.inputRange.get(), amount);
        const float outDb = sweep (slot.output.get(), slot.outputRange.get(), amount);
        const float inGain = inGainOf (inDb);
        const float outGain = outGainOf (outDb);
        const float mix = juce::jlimit (0.0f, 1.0f, sweep (slot.mix.get(), slot.mixRange.get(), amount) / kPercent);

        float inL = inGain, inR = inGain, outL = outGain, outR = outGain;
        const bool trimmed = slot.unitTrim >= 0 && character->selectedUnit() != ostrel::unit::unitReference;
        if (trimmed)
        {
            const bool linked = monoBus || character->isLinked();
            const float trimL = trimDecibels (slot, linked ? ostrel::unit::rowLinked : ostrel::unit::rowLeft);
            const float trimR = trimDecibels (slot, linked ? ostrel::unit::rowLinked : ostrel::unit::rowRight);
            inL = inGainOfL (inDb + trimL);
            inR = inGainOfR (inDb + trimR);
            outL = outGainOfL (outDb - trimL);
            outR = outGainOfR (outDb - trimR);
        }

        // The gains this chunk ends on, where the next chunk's ramps start.
        const auto rememberGains = [&]
        {
            slot.prevIn = inGain;
            slot.prevOut = outGain;
            slot.prevMix = mix;
            slot.prevInL = inL;
            slot.prevInR = inR;
            slot.prevOutL = outL;
            slot.prevOutR = outR;
        };

        if (! slot.primed)
        {
            rememberGains();
            slot.primed = true;
        }

        float* wetLeft = left + pos;
        float* wetRight = right + pos;

        // The dry copy, aligned with the module's own delay.
        std::copy (wetLeft, wetLeft + len, dryLeft);
        std::copy (wetRight, wetRight + len, dryRight);
        if (latency > 0)
            slot.dry.process (dryLeft, dryRight, len);

        gainramp::apply (wetLeft, len, trimmed ? slot.prevInL : slot.prevIn, inL);
        gainramp::apply (wetRight, len, trimmed ? slot.prevInR : slot.prevIn, inR);

        module.process (wetLeft, wetRight, len, values);

        gainramp::apply (wetLeft, len, slot.prevMix, mix);
        gainramp::add (wetLeft, dryLeft, len, 1.0f - slot.prevMix, 1.0f - mix);
        gainramp::apply (wetRight, len, slot.prevMix, mix);
        gainramp::add (wetRight, dryRight, len, 1.0f - slot.prevMix, 1.0f - mix);

        gainramp::apply (wetLeft, len, trimmed ? slot.prevOutL : slot.prevOut, outL);
        gainramp::apply (wetRight, len, trimmed ? slot.prevOutR : slot.prevOut, outR);

        rememberGains();
    }
}
} // namespace twv
