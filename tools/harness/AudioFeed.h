#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

class OSTidewendAudioProcessor;

namespace twv::harness
{
// Plays the part of a host's audio thread: blocks of a sine at a set level go through the
// processor in real time, with the controller messages the flow sends added to the next block.
class AudioFeed : private juce::Thread
{
public:
    static constexpr double kSampleRate = 48000.0;
    static constexpr int kBlockSize = 512;

    explicit AudioFeed (OSTidewendAudioProcessor& processorToFeed);
    ~AudioFeed() override;

    // The level of the sine's peak in dB below full scale; silence below kSilenceDb.
    void setLevelDb (float decibels) noexcept;
    static constexpr float kSilenceDb = -200.0f;

    // A controller message for the next block; false when the queue is full. Called from one
    // thread only (the flow's).
    bool sendController (int channel, int controller, int value);

    // Runs a number of blocks at once on the calling thread, before the feed starts.
    void warmUp (int blocks);
    void start();
    void stop();

private:
    struct Controller
    {
        int channel = 1, controller = 0, value = 0;
    };
    static constexpr int kQueueSize = 64;

    void run() override;
    void processOneBlock();

    OSTidewendAudioProcessor& processor;
    juce::AudioBuffer<float> buffer { 2, kBlockSize };
    juce::MidiBuffer midi;
    std::atomic<float> amplitude { 0.0f };
    double phase = 0.0;
    juce::AbstractFifo queue { kQueueSize };
    std::array<Controller, kQueueSize> queued;
};
} // namespace twv::harness
