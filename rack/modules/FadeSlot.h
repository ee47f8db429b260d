#pragma once

#include "rack/RackModule.h"

namespace twv
{
// Slot "fade": a gain that glides to the "fadeVol" level over every sub-chunk.
class FadeSlot : public RackModule
{
public:
    void prepare (double newSampleRate, int maxBlock) override;
    void process (float* left, float* right, int numSamples, const float* values) override;

private:
    float gain = 1.0f;  // reached at the end of the last call; the next call glides from here
};
} // namespace twv
