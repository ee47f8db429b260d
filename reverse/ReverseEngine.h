#pragma once

#include "airwindows/Effect.h"
#include "core/LatencyDelay.h"
#include "reverse/Reverser.h"
#include "core/unit/UnitCharacter.h"
#include "rack/hall/HallReverb.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace twv
{

// Captures the input in windows and plays each one backwards through three
// paths summed into one stereo output:
//  1. the reversed buffer itself, window by window with crossfades;
//  2. the reverse delay: the reversed buffer through a tape echo;
//  3. the reverse reverb: the reversed buffer through the hall, whose output is
//     recorded and played backwards again so that it swells in before each note.
//
// prepare runs on the message thread while audio is stopped; process and
// alignPhase on the audio thread, where nothing allocates, locks or waits.
class ReverseEngine
{
public:
    enum TriggerMode : std::int32_t
    {
        triggerGrid = 0,
        triggerTransient = 1,
        triggerMidi = 2
    };

    // Built anew by the audio callback for every chunk.
    struct Settings
    {
        std::int32_t windowLength = 1;     // samples; at least 1 is used
        std::int32_t refreshLength = 1;    // samples between takes of the newest audio; at least 1 is used
        bool running = true;               // false while the host is stopped under host sync
        std::int32_t crossfadeLength = 1;  // samples
        bool freeze = false;               // recording pauses; every new window repeats the last one
        std::int32_t triggerMode = triggerGrid;
        float bufferGain = 1.0f;           // linear gain of each path
        float delayGain = 0.0f;
        float reverbGain = 0.0f;
        double delaySeconds = 0.375;
        float delayFeedback = 0.3f;        // 0 to 1
        float delayDamping = 7000.0f;      // Hz
        float reverbDecay = 0.4032f;       // 0 to 1
    };

    ReverseEngine();
    ~ReverseEngine();

    ReverseEngine (const ReverseEngine&) = delete;
    ReverseEngine& operator= (const ReverseEngine&) = delete;

    void prepare (double newSampleRate, int newMaxBlock);
    void reset();

    // Runs min(numSamples, maxBlock) samples of `capture` and writes as many into
    // output channels 0 and 1 (as far as it has them). `triggers` holds
    // `numTriggers` ascending sample offsets within this chunk.
    void process (const juce::AudioBuffer<float>& capture, juce::AudioBuffer<float>& output, int numSamples,
                  const Settings& settings, const int* triggers, int numTriggers);

    // Passes the delay and reverb settings, deviated by the unit, to the two effects.
    void setAirwindows (const Settings& settings);

    // Snaps the windows to the host's beat grid: the current window ends
    // `samplesToWindowEnd` samples from now and a refresh falls due
    // `samplesToRefresh` samples from now; the next window takes the newest audio.
    void alignPhase (int newWindowLength, int samplesToWindowEnd, int refreshLength, int samplesToRefresh);

    const ostrel::unit::UnitCharacter* unit;
    std::unique_ptr<ostrel::airwindows::Effect> delayEffect;  // may be null: the delay path is then silent
    ostdsp::HallReverb reverb;
    LatencyDelay reverbDelay;
    Reverser bufferReverser;
    Reverser reverbReverser;
    juce::AudioBuffer<float> captureBuffer;
    juce::AudioBuffer<float> bufferOut;
    juce::AudioBuffer<float> delayOut;
    juce::AudioBuffer<float> reverbOut;
    juce::AudioBuffer<float> reverbWet;
    std::vector<float> windowPhase;  // per sample of the last process call: 0 as a window begins, rising to 1 at its length
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> bufferRamp, delayRamp, reverbRamp;
    double sampleRate = 44100.0;
    std::int32_t maxBlock = 512;
    std::int32_t windowLength = 1;
    std::int32_t windowPosition = 0;    // samples since the current window began; alignment may move it
    std::int32_t sinceBegin;            // samples since the last window began; never moved by alignment
    std::int32_t hold = 0;              // samples in which triggers are ignored and restarts wait
    std::int32_t minHold;
    bool lastFreeze = false;
    bool unfreezePending = false;
    std::int64_t sinceRefresh = 0;
    bool beginAtNewest = true;
    std::atomic<bool> stopped { false };  // written here, read by the callback and the editor
    bool lastRunning = true;
    std::int32_t windowsAfterStop = 0;
    std::atomic<bool> restartRequested { false };  // set by the editor's fire button

private:
    void copyCapture (const juce::AudioBuffer<float>& capture, int numSamples);
    // Freeze holds a window only once there is one: frozen from a fresh start, the buffer path
    // records on until its first window is complete, and then holds that window.
    bool holdsFrozenWindow (const Settings& settings) const noexcept
    {
        return settings.freeze && bufferReverser.lastStart >= 0;
    }
    void beginWindow (const Settings& settings, int refreshLength, bool restartTaken);
    void runSegment (const Settings& settings, int start, int length);
    void finishPaths (const Settings& settings, int numSamples);
};

} // namespace twv
