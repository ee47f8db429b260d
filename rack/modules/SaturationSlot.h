#pragma once

#include "rack/RackModule.h"
#include "rack/brassel/BrasselEngine.h"

namespace twv
{
// Slot "saturation": the brassel tube. Knobs: "saturationDrive" and "saturationWarmth"
// (percent), which the tube takes in whole percent steps. The unit's drive deviation (entry 9)
// is applied by the rack loop as an input trim; the slot itself reads no unit entry. The tube's
// oversampling delays everything by 32 samples, so the slot reports that latency, and after it
// turns inactive it owes half a second of tail.
class SaturationSlot : public RackModule
{
public:
    static constexpr int kLatency = brassel::kLatencySamples;

    void prepare (double newSampleRate, int maxBlock) override;
    void process (float* left, float* right, int numSamples, const float* values) override;
    int latency() const override { return kLatency; }
    int chunk() const override { return kWholeChunk; }
    void setBusChannels (int channels) override { monoBus = channels == 1; }
    int flushLength() const override { return tailLength; }
    void flush (float* left, float* right, int numSamples) override;

private:
    void run (float* left, float* right, int numSamples);

    brassel::BrasselEngine engine;
    bool monoBus = false;
    int tailLength = 0;
};
} // namespace twv
