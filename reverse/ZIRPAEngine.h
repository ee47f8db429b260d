#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// A stereo transient shaper: three envelope followers (slow, fast, long) whose ratios raise the
// gain at onsets (attack) and in sustained parts (sustain).
class ZIRPAEngine
{
public:
    void prepareToPlay (double newSampleRate, int maxBlock);
    void process (juce::AudioBuffer<float>& buffer);

    double sampleRate = 48000.0;
    double attack = 100.0;
    double sustain = 0.0;
    double output = 1.0;
    double slowPole = 0.0, slowGain = 0.0;
    double fastPole = 0.0, fastGain = 0.0;
    double longPole = 0.0, longGain = 0.0;
    double slowEnv = 0.0, fastEnv = 0.0, longEnv = 0.0;
    double offset = kDenormalGuard;

    void computeCoefficients();

private:
    // A tiny offset, flipped in sign every sample, keeps the followers out of denormals.
    static constexpr double kDenormalGuard = 1e-15;
};
