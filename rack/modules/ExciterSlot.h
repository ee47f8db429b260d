#pragma once

#include "rack/RackModule.h"
#include "rack/pelvar/PelvarEngine.h"

namespace twv
{
// Slot "exciter": the pelvar exciter. Knobs: "exciterFreq" (percent, the tone) and
// "exciterAmt" (percent, the amount). Reads unit entry 11 (amount).
class PelvarSlot : public RackModule
{
public:
    void prepare (double newSampleRate, int maxBlock) override;
    void process (float* left, float* right, int numSamples, const float* values) override;

private:
    pelvar::Engine engine;
};
} // namespace twv
