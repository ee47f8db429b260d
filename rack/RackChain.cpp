#include "RackChain.h"

#include "core/Parameters.h"
#include "core/unit/TidewendUnitTable.h"

#include <cmath>
#include <cstring>
#include <typeinfo>

namespace twv
{
namespace
{
namespace unitTable = ostrel::unit::tables::Tidewend;

// A parameter counts as moved once its normalised value is this far from its default.
constexpr float kActivityThreshold = 0.001f;

// Follow envelope: a peak follower whose level is read in dB between the floor and full scale.
constexpr double kFollowAttackMs = 10.0;
constexpr double kFollowReleaseMs = 150.0;
constexpr float kFollowFloorDb = -60.0f;

const juce::String followSuffix = "Follow";
const juce::String rangeSuffix = "Range";

int trimEntryOf (int slot)
{
    if (slot == RackChain::kSaturationSlot)
        return unitTable::saturationDrive;
    if (slot == RackChain::kTapesimSlot)
        return unitTable::tapesimDrive;
    return -1;
}

ParamRef refTo (juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    return state.getParameter (id) != nullptr ? ParamRef (state, id) : ParamRef();
}
} // namespace

RackChain::RackChain (juce::AudioProcessorValueTreeState& state,
                      const ostrel::unit::UnitCharacter& unitCharacter,
                      const ModuleFactory& factory)
    : apvts (state), character (&unitCharacter)
{
    const auto& allParameters = apvts.processor.getParameters();

    for (int i = 0; i < kNumSlots; ++i)
    {
        auto& slot = slots[static_cast<size_t> (i)];
        const juce::String prefix (prefixes()[static_cast<size_t> (i)]);

        slot.module = factory (i);
        jassert (slot.module != nullptr);
        slot.module->unit = character;
        slot.unitTrim = trimEntryOf (i);
        slot.follow = refTo (apvts, prefix + followSuffix);

        for (const auto& id : mainIds()[static_cast<size_t> (i)])
            slot.swept.push_back ({ refTo (apvts, id), refTo (apvts, id + rangeSuffix) });

        slot.mix = refTo (apvts, prefix + "Mix");
        slot.mixRange = refTo (apvts, prefix + "MixRange");
        slot.input = refTo (apvts, prefix + "Input");
        slot.inputRange = refTo (apvts, prefix + "InputRange");
        slot.output = refTo (apvts, prefix + "Output");
        slot.outputRange = refTo (apvts, prefix + "OutputRange");

        for (auto* parameter : allParameters)
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                if (ranged->getParameterID().startsWith (prefix) && ! ranged->getParameterID().endsWith (followSuffix))
                {
                    Watched watched;
                    watched.parameter = ranged;
                    // Only the framework's own float parameter: a subclass may normalise otherwise.
                    if (typeid (*ranged) == typeid (juce::AudioParameterFloat))
                        watched.plainFloat = static_cast<juce::AudioParameterFloat*> (ranged);
                    slot.params.push_back (watched);
                }
    }
}

RackChain::~RackChain() = default;

void RackChain::prepare (double newSampleRate, int maxBlock, int busChannels)
{
    const int n = std::max (1, maxBlock);
    monoBus = (busChannels == 1);
    preparedBlock = n;

    if (dryBuffer.getNumChannels() != 2 || dryBuffer.getNumSamples() != n)
        dryBuffer.setSize (2, n);
    if (flushBuffer.getNumChannels() != 2 || flushBuffer.getNumSamples() != n)
        flushBuffer.setSize (2, n);
    dryBuffer.clear();
    flushBuffer.clear();
    envelope.assign (static_cast<size_t> (n), 0.0f);

    for (auto& slot : slots)
    {
        slot.owed = 0;
        slot.wasActive = false;
        slot.primed = false;
    }

    // Filters and modules cannot be set up for a rate of 0 (or one that is not a number); the
    // rack then leaves the audio alone until the host prepares it properly.
    passThrough = ! (std::isfinite (newSampleRate) && newSampleRate > 0.0);
    if (passThrough)
        return;

    follower.prepare ({ newSampleRate, static_cast<juce::uint32> (n), 1 });
    follower.setLevelCalculationType (juce::dsp::BallisticsFilterLevelCalculationType::peak);
    follower.setAttackTime (static_cast<float> (kFollowAttackMs));
    follower.setReleaseTime (static_cast<float> (kFollowReleaseMs));
    follower.reset();

    const int channels = busChannels <= 0 ? 1 : std::min (busChannels, 2);

    for (auto& slot : slots)
    {
        slot.module->setBusChannels (channels);
        slot.module->prepare (newSampleRate, n);

        const int delay = std::max (0, slot.module->latency());
        slot.dry.prepare (delay);
    }
}

bool RackChain::Watched::hasMoved() const
{
    const auto movedFrom = [this] (float normalised) {
        return std::abs (normalised - parameter->getDefaultValue()) > kActivityThreshold;
    };

    if (plainFloat == nullptr)
        return movedFrom (parameter->getValue());

    const float value = plainFloat->get();
    // Compared bit for bit, so that a value that is not a number is never taken as unchanged.
    if (! known || std::memcmp (&value, &lastValue, sizeof (float)) != 0)
    {
        lastValue = value;
        // What the parameter's own getValue returns for this value, from the one value read.
        moved = movedFrom (plainFloat->convertTo0to1 (value));
        known = true;
    }
    return moved;
}

bool RackChain::isActive (int slotIndex) const
{
    const auto& slot = slots[static_cast<size_t> (juce::jlimit (0, kNumSlots - 1, slotIndex))];

    if (nearestIndex (slot.follow.get(), followInactive) == followInactive)
        return false;

    for (const auto& watched : slot.params)
        if (watched.hasMoved())
            return true;

    return false;
}

int RackChain::activeLatency() const
{
    int sum = 0;
    for (int i = 0; i < kNumSlots; ++i)
        if (isActive (i))
            sum += slots[static_cast<size_t> (i)].module->latency();
    return sum;
}

int RackChain::maxLatency() const
{
    int sum = 0;
    for (const auto& slot : slots)
        sum += slot.module->latency();
    return sum;
}

void RackChain::followSource (const juce::AudioBuffer<float>& source, int numSamples)
{
    followSourceAt (source, 0, numSamples);
}

void RackChain::followSourceAt (const juce::AudioBuffer<float>& source, int start, int numSamples)
{
    const int available = source.getNumSamples() - start;
    const int m = std::min ({ numSamples, available, static_cast<int> (envelope.size()) });
    if (m < 1 || passThrough)
        return;

    const int numChannels = source.getNumChannels();
    for (int j = 0; j < m; ++j)
    {
        float peak = 0.0f;
        for (int c = 0; c < numChannels; ++c)
            peak = std::max (peak, std::abs (source.getSample (c, start + j)));

        // A sample that is not a number must not poison the follower's state for good.
        if (! std::isfinite (peak))
            peak = 0.0f;

        // Only the level is kept here: the loop reads it once per sub-chunk of the slots that
        // follow the source, so the logarithm is taken there, not for every sample.
        envelope[static_cast<size_t> (j)] = follower.processSample (0, peak);
    }
}

float RackChain::followAmountAt (int index) const noexcept
{
    const float level = envelope[static_cast<size_t> (index)];
    const float decibels = level > 0.0f ? std::max (20.0f * std::log10 (level), kFollowFloorDb) : kFollowFloorDb;
    return (std::min (decibels, 0.0f) - kFollowFloorDb) / -kFollowFloorDb;
}

void RackChain::restoreState()
{
    for (auto& slot : slots)
    {
        float values[RackModule::kMaxValues] = {};
        const size_t count = std::min (slot.swept.size(), static_cast<size_t> (RackModule::kMaxValues));
        for (size_t k = 0; k < count; ++k)
            values[k] = slot.swept[k].value.get();
        slot.module->restoreState (values);
    }
}

void RackChain::stop()
{
    for (auto& slot : slots)
        slot.module->stop();
}
} // namespace twv
