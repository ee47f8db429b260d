#pragma once

#include "RackModule.h"
#include "SlotDryDelay.h"
#include "core/ParamRef.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace twv
{
// The effect rack: 24 slots in a fixed order, each a module with its parameters, a dry path
// aligned to the module's latency and the gain state the per-chunk loop carries. Parameters are
// read only through references taken at construction.
class RackChain
{
public:
    static constexpr int kNumSlots = 24;

    // Slots whose module the loop itself drives harder (and takes back at the output) by the
    // selected unit's trim: saturation and the tape simulation.
    static constexpr int kSaturationSlot = 6;
    static constexpr int kTapesimSlot = 14;

    // Follow choices of every slot.
    enum FollowMode : int
    {
        followByWindow = 0,
        followBySource = 1,
        followInactive = 2
    };

    // Makes the module of a slot; the product's modules come from makeRackModule.
    using ModuleFactory = std::function<std::unique_ptr<RackModule> (int slot)>;

    // A knob handed to the module: its value and, when it has one, its Range twin.
    struct Swept
    {
        ParamRef value;
        ParamRef range;  // invalid for knobs without a twin: never swept
    };

    // A parameter the activity test reads. Whether a plain float parameter has moved is a
    // function of its value alone, so the answer is kept until the value changes: the test runs
    // for every slot in every block, and the normalising behind it is not cheap.
    struct Watched
    {
        juce::RangedAudioParameter* parameter = nullptr;
        juce::AudioParameterFloat* plainFloat = nullptr;  // set when the answer may be kept
        mutable float lastValue = 0.0f;
        mutable bool known = false;
        mutable bool moved = false;

        bool hasMoved() const;
    };

    struct Slot
    {
        std::unique_ptr<RackModule> module;
        ParamRef follow;
        std::vector<Swept> swept;
        ParamRef mix, mixRange, input, inputRange, output, outputRange;
        std::vector<Watched> params;  // everything but Follow: the activity test
        SlotDryDelay dry;
        float prevIn = 1.0f;
        float prevOut = 1.0f;
        float prevMix = 0.0f;
        int unitTrim = -1;
        float prevInL = 1.0f, prevInR = 1.0f;
        float prevOutL = 1.0f, prevOutR = 1.0f;
        int owed = 0;
        bool wasActive = false;
        bool primed = false;
    };

    RackChain (juce::AudioProcessorValueTreeState& state,
               const ostrel::unit::UnitCharacter& unitCharacter,
               const ModuleFactory& factory = makeDefaultModule);
    ~RackChain();

    RackChain (const RackChain&) = delete;
    RackChain& operator= (const RackChain&) = delete;

    // Outside the audio callback. busChannels: the main bus's channel count. A sample rate that is
    // not above 0 leaves the rack passing audio through until the next prepare.
    void prepare (double newSampleRate, int maxBlock, int busChannels);

    // Runs one chunk of the wet signal through the slots, in place. wet and source hold at least
    // two channels of numSamples samples from index 0; source only feeds the follow envelope.
    // windowPhase holds the reverse engine's window position (0..1) per sample of the chunk,
    // windowPhaseSize of them (0 when there is none).
    void process (juce::AudioBuffer<float>& wet,
                  const juce::AudioBuffer<float>& source,
                  int numSamples,
                  const float* windowPhase,
                  int windowPhaseSize);

    bool isActive (int slot) const;

    // Latency of the active slots, and of all slots whatever their state (sizes the dry delay).
    int activeLatency() const;
    int maxLatency() const;

    // Fills the follow envelope for one chunk (0 at or below -60 dBFS, 1 at 0 dBFS).
    void followSource (const juce::AudioBuffer<float>& source, int numSamples);

    // Hands every module its unswept knob values, after the host restored the parameters.
    void restoreState();

    // Stops every module, in slot order.
    void stop();

    // The 24 parameter prefixes in slot order, and the knobs each slot sweeps.
    static const std::array<const char*, kNumSlots>& prefixes();
    static const std::array<std::vector<juce::String>, kNumSlots>& mainIds();

    // The product's module of a slot.
    static std::unique_ptr<RackModule> makeDefaultModule (int slot);

    RackModule& module (int slot) const { return *slots[static_cast<size_t> (juce::jlimit (0, kNumSlots - 1, slot))].module; }

private:
    void followSourceAt (const juce::AudioBuffer<float>& source, int start, int numSamples);
    void processPiece (float* left, float* right, int numSamples, const float* windowPhase, int windowPhaseSize);
    void processSlot (Slot& slot, float* left, float* right, int numSamples, const float* windowPhase, int windowPhaseSize);
    void payOwedTail (Slot& slot, int numSamples);
    float trimDecibels (const Slot& slot, int row) const;
    // The follow envelope at a sample of the chunk: 0 at or below -60 dBFS, 1 at 0 dBFS.
    float followAmountAt (int index) const noexcept;

    juce::AudioProcessorValueTreeState& apvts;
    const ostrel::unit::UnitCharacter* character;
    bool monoBus = false;
    bool passThrough = true;  // until prepared at a usable sample rate
    int preparedBlock = 0;
    // Declared before the buffers so that they are released first, the slots last (last to first).
    std::array<Slot, kNumSlots> slots;
    juce::AudioBuffer<float> dryBuffer;
    juce::AudioBuffer<float> flushBuffer;
    juce::dsp::BallisticsFilter<float> follower;
    std::vector<float> envelope;  // the follower's level per sample of the chunk
};
} // namespace twv
