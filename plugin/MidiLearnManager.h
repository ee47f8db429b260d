#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <vector>

// Ties MIDI controllers to parameters. The audio thread only looks a controller up in a fixed
// table and queues its value; a 60 Hz timer on the message thread moves the parameters.
class MidiLearnManager : private juce::Timer
{
public:
    enum State : int
    {
        idle = 0,
        listening = 1,
        captured = 2,
        learned = 3,
    };

    struct Mapping
    {
        int cc = -1;
        int channel = -1;
        juce::String paramID;
    };

    // The element of the parameter tree, and of a saved session, that holds the mappings.
    static constexpr const char* kMappingsTag = "MIDI_MAPPINGS";

    static constexpr int kNumChannels = 16;
    static constexpr int kNumControllers = 128;
    static constexpr int kFifoSize = 512;
    static constexpr int kTimerHz = 60;

    explicit MidiLearnManager (juce::AudioProcessorValueTreeState& parameters);
    ~MidiLearnManager() override;

    void processMidi (const juce::MidiBuffer& midi);
    void applyPendingValues();
    void startLearn();
    void completeLearn (const juce::String& paramID);
    void cancel();
    void setState (State newState);
    bool getMappingFor (const juce::String& paramID, int& cc, int& channel) const;
    void removeMapping (const juce::String& paramID);
    void clearAllMappings();
    void rebuildAtomicTable();

    // Writes the mappings as the "MIDI_MAPPINGS" child of the live tree.
    void saveToState();
    // Writes them into another tree (the copy a state chunk is built from).
    void saveTo (juce::ValueTree& root) const;
    void restoreFromState();
    void restoreFrom (const juce::ValueTree& root);

    std::vector<Mapping> getMappings() const;

    std::function<void()> onStateChange;
    State state = idle;
    juce::String learnedParamID;
    int learnedCC = -1;
    int learnedChannel = -1;

    void timerCallback() override;

private:
    struct PendingValue
    {
        juce::RangedAudioParameter* parameter = nullptr;
        float value = 0.0f;
    };

    void notify();

    juce::AudioProcessorValueTreeState& apvts;
    // The host's state calls may come on another thread than the editor's learn calls.
    juce::CriticalSection mappingLock;
    std::vector<Mapping> mappings;
    std::array<std::array<std::atomic<juce::RangedAudioParameter*>, kNumControllers>, kNumChannels> ccTable {};
    juce::AbstractFifo fifo { kFifoSize };
    std::array<PendingValue, kFifoSize> pendingValues {};
    std::atomic<bool> captureReady { false };
    std::atomic<int> capturedCC { -1 };
    std::atomic<int> capturedChannel { -1 };
    std::atomic<int> audioState { idle };
};
