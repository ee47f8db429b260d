#pragma once

#include "ZIRPAEngine.h"

namespace twv
{
// Finds onsets in the capture signal for the "Transient" trigger mode: a transient shaper at
// full attack emphasis runs on a copy, and an onset is wherever its gain crosses a threshold.
class TransientTrigger
{
public:
    void prepare (double newSampleRate, int maxBlock);
    void reset();

    // Writes the chunk's trigger offsets (ascending, at most maxOffsets) and returns their count.
    int process (const juce::AudioBuffer<float>& capture, int numSamples, float sensitivity, int* offsets,
                 int maxOffsets);

private:
    ZIRPAEngine shaper;
    juce::AudioBuffer<float> work;
    double sampleRate = 44100.0;
    bool prepared = false;
    bool armed = true;
};
} // namespace twv
