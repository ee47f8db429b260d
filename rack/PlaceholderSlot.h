#pragma once

#include "RackModule.h"
#include "rack/hall/HallReverb.h"

#include <vector>

namespace twv
{
// Stands in for a module whose engine is not in the rack yet. It reports the module's latency,
// sub-chunk and tail lengths, so the reported latency and the dry paths stay what they will be,
// and passes the audio through delayed by that latency, so it stays aligned with its dry path.
class PlaceholderSlot : public RackModule
{
public:
    PlaceholderSlot (int latencySamples, int chunkSamples, int flushSamples);

    void prepare (double newSampleRate, int maxBlock) override;
    void process (float* left, float* right, int numSamples, const float* values) override;
    int latency() const override { return delaySamples; }
    int chunk() const override { return chunkLength; }
    int flushLength() const override { return tailLength; }
    void stop() override;

protected:
    void setLatency (int samples);

private:
    void delayChannel (float* samples, std::vector<float>& line, int numSamples) const;

    int delaySamples;
    int chunkLength;
    int tailLength;
    std::vector<float> lineLeft, lineRight;  // the last delaySamples samples of each channel
    int writeIndex = 0;
};

// The reverb's stand-in: its latency is the hall reverb's at the prepared rate.
class HallLatencyPlaceholder : public PlaceholderSlot
{
public:
    HallLatencyPlaceholder();
    void prepare (double newSampleRate, int maxBlock) override;

private:
    ostdsp::HallReverb hall;
};
} // namespace twv
