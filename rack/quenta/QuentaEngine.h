#pragma once

namespace juce
{
template <typename Type>
class AudioBuffer;
}

// The chopper behind the rack's tremolo slot: a gain gate that stays open for
// most of each cycle and drops to the floor level for the last 100 ms. The gate
// is decided once per block; the gate and an output gain pass through one-pole
// smoothers before they multiply the signal.
class QuentaEngine
{
public:
    // The closed part of every cycle, in seconds.
    static constexpr double kClosedSeconds = 0.1;
    static constexpr double kDefaultSmoothness = 0.499;

    double sampleRate = 48000.0;
    bool bypass = false;
    bool on = true;                           // false: gate level 0, buffer untouched
    double smoothness = kDefaultSmoothness;   // sets the gate smoother (0.499: 4 Hz)
    double period = 0.091;                    // 0..1, cycle time control (0 fastest)
    double floor = 0.0;                       // 0..1, gate level while closed
    double outputLevel = 0.5;                 // 0..1, gain 10^((24 x level - 12) / 20)
    double phase = 0.0;                       // seconds into the current cycle
    double gate = 1.0;                        // current gate level
    double gateSmooth = 0.0, gainSmooth = 0.0;

    // In place on one or two channels.
    void process (juce::AudioBuffer<float>& buffer);
    void process (float* const* channels, int numChannels, int numSamples);

    // Cycle length control in seconds for the current period: 0.22 s at full
    // speed, 1.0 s at none; the gate cycle itself lasts 0.1 s less.
    double cycleSeconds() const;
    // Output gain for the current output level.
    double outputGain() const;
    // Gate smoother restart value: the gate's level over (smoothness x 499 + 1).
    double restartGateSmooth() const;
};
