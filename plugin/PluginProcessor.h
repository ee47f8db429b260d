#pragma once

#include "MidiLearnManager.h"
#include "core/LatencyDelay.h"
#include "core/ParamRef.h"
#include "core/Parameters.h"
#include "TimelineRing.h"
#include "reverse/TransientTrigger.h"
#include "reverse/ReverseEngine.h"
#include "plugin/state/ABCompare.h"
#include "core/unit/TidewendUnitTable.h"
#include "core/unit/UnitCharacter.h"
#include "rack/RackChain.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <optional>

class OSTidewendAudioProcessor : public juce::AudioProcessor,
                                 private juce::AudioProcessorValueTreeState::Listener,
                                 private juce::Timer
{
public:
    OSTidewendAudioProcessor();
    ~OSTidewendAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int blockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    void reset() override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int) override;
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // The latency in samples for the current parameters: twice the window in "Locked", plus the
    // active rack modules' latency, never more than the dry delay holds.
    int computeLockedLatency() const;

    // Recomputes the latency and tells the host when it changed. Runs on the message thread: the
    // audio thread and parameter listeners only raise a flag that a timer picks up, so reporting
    // never takes a lock on the audio thread.
    void handleAsyncUpdate();
    void requestLatencyUpdate() noexcept { latencyUpdatePending.store (true, std::memory_order_release); }

    int getReportedLatency() const noexcept { return reportedLatency.load(); }
    float getCurrentBpm() const noexcept { return currentBpm.load(); }
    // The rate of the latest prepare, 0 before the first; the editor reads it while a host may
    // prepare from another thread, so it is kept apart from the framework's plain field.
    double getPreparedSampleRate() const noexcept { return preparedSampleRate.load (std::memory_order_relaxed); }

    // The unit selection: a value outside 1 to 3 selects unit 1; a change tells the host.
    void setUnit (ostrel::unit::Unit unit);
    void setUnitLinked (bool linked);
    float unitGainTarget (int channel, int numChannels) const;

    juce::AudioProcessorValueTreeState apvts;
    twv::TimelineRing timelineRing;
    ostrel::unit::UnitCharacter character { &ostrel::unit::tables::Tidewend::table, ostrel::unit::unitReference, false };
    twv::ReverseEngine reverseEngine;
    twv::RackChain rackChain;

private:
    struct Transport
    {
        double tempo = 120.0, ppq = 0.0;
        bool hasPpq = false, isPlaying = false, hasPosition = false;
    };

    Transport readTransport() const;
    twv::ReverseEngine::Settings buildSettings (double tempo) const;
    void alignToGrid (const Transport& transport, const twv::ReverseEngine::Settings& settings, int numSamples);
    int gridDistance (double beats, const Transport& transport) const;
    int noteLengthSamples (const twv::ParamRef& sync, const twv::ParamRef& division, const twv::ParamRef& ms,
                           double tempo) const;
    int collectMidiTriggers (const juce::MidiBuffer& midi, int offset, int numSamples);

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void timerCallback() override;
    int maxWindowSamples() const;
    void delayDry (juce::AudioBuffer<float>& buffer, int numSamples, int delaySamples);

    juce::AudioBuffer<float> inputBuffer, wetBuffer, sourceBuffer;
    twv::LatencyDelay dryDelay;
    int dryDelayCapacity = 0;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> inputGain, outputGain, mixAmount,
        unitGainLeft, unitGainRight;
    std::atomic<int> reportedLatency { 0 };
    std::atomic<float> currentBpm { 120.0f };
    std::atomic<double> preparedSampleRate { 0.0 };
    bool wasPlaying = false;
    std::optional<double> expectedPpq;
    int rackLatency = 0;
    bool prepared = false;
    std::atomic<bool> latencyUpdatePending { false };
    std::array<int, 64> triggerOffsets {};
    twv::TransientTrigger transientTrigger;

public:
    MidiLearnManager midiLearn;
    twv::ABCompare abCompare;

private:
    twv::ParamRef alignParam, lengthSyncParam, lengthMsParam, lengthDivParam, rackBypassParam, inputParam,
        outputParam, mixParam, refreshSyncParam, refreshMsParam, refreshDivParam, hostSyncParam, xfadeParam,
        freezeParam, triggerParam, bufOnParam, bufLevelParam, rdlyOnParam, rdlyLevelParam, tailParam, rvbOnParam,
        rvbLevelParam, rdlySyncParam, rdlyDivParam, rdlyTimeParam, rdlyFeedbackParam, rdlyDampParam, rvbDecayParam,
        captureSidechainParam, trigSensParam;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OSTidewendAudioProcessor)
};
