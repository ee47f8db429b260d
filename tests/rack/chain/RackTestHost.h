#pragma once

#include "rack/RackChain.h"
#include "support/ParameterHost.h"

#include <algorithm>
#include <vector>

namespace twv::test
{
// A module that records how the rack drives it and scales its input by a fixed factor.
class SpyModule : public RackModule
{
public:
    struct Call
    {
        int numSamples;
        float values[kMaxValues];
        float firstLeft;
    };

    SpyModule (int latencySamples = 0, int chunkSamples = kDefaultChunk, int flushSamples = 0, float gainFactor = 1.0f)
        : delayLength (latencySamples), chunkLength (chunkSamples), tailLength (flushSamples), factor (gainFactor)
    {
        calls.reserve (1 << 16);
        flushes.reserve (1 << 16);
    }

    void prepare (double, int) override { ++prepares; }

    void process (float* left, float* right, int numSamples, const float* values) override
    {
        Call call { numSamples, { values[0], values[1], values[2], values[3] }, left[0] };
        calls.push_back (call);
        for (int i = 0; i < numSamples; ++i)
        {
            left[i] *= factor;
            right[i] *= factor;
        }
    }

    int latency() const override { return delayLength; }
    int chunk() const override { return chunkLength; }
    int flushLength() const override { return tailLength; }
    void flush (float* left, float* right, int numSamples) override
    {
        bool silent = true;
        for (int i = 0; i < numSamples; ++i)
            silent = silent && left[i] == 0.0f && right[i] == 0.0f;
        flushes.push_back (silent ? numSamples : -numSamples);
        // Whatever a flush leaves in its buffers must never reach the output.
        std::fill (left, left + numSamples, 7.0f);
    }
    void stop() override { ++stops; }
    void restoreState (const float* values) override { restored.assign (values, values + kMaxValues); }

    std::vector<Call> calls;
    std::vector<int> flushes;  // sample counts; negative when the buffer handed over was not silent
    std::vector<float> restored;
    int prepares = 0;
    int stops = 0;

private:
    int delayLength, chunkLength, tailLength;
    float factor;
};
} // namespace twv::test
