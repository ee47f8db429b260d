#pragma once

#include "reverse/ReverseEngine.h"

#include <functional>
#include <vector>

namespace reversetest
{

// Runs a ReverseEngine over a whole signal in blocks and keeps everything that
// comes out, so tests can speak in absolute sample positions.
struct Run
{
    std::vector<float> left, right, phase;
    std::vector<bool> stoppedAt;  // the stopped flag after each block, per sample of that block
};

class EngineHarness
{
public:
    static constexpr double kRate = 48000.0;
    static constexpr int kBlock = 64;

    explicit EngineHarness (double rate = kRate, int block = kBlock) : blockSize (block)
    {
        engine.prepare (rate, block);
    }

    // Path gains at their targets from the first sample, so positions are not
    // blurred by the 30 ms start ramp.
    void settleGains (const twv::ReverseEngine::Settings& s)
    {
        engine.bufferRamp.setCurrentAndTargetValue (s.bufferGain);
        engine.delayRamp.setCurrentAndTargetValue (s.delayGain);
        engine.reverbRamp.setCurrentAndTargetValue (s.reverbGain);
    }

    // `beforeBlock` may change the settings or poke the engine before each block
    // (it gets the block's first absolute sample); `triggers` are absolute sample positions.
    Run run (const std::vector<float>& inLeft, const std::vector<float>& inRight, twv::ReverseEngine::Settings settings,
             const std::vector<int>& triggers = {},
             const std::function<void (int, twv::ReverseEngine::Settings&)>& beforeBlock = {})
    {
        const int total = static_cast<int> (inLeft.size());
        Run out;
        out.left.assign (static_cast<size_t> (total), 0.0f);
        out.right.assign (static_cast<size_t> (total), 0.0f);
        out.phase.assign (static_cast<size_t> (total), 0.0f);
        out.stoppedAt.assign (static_cast<size_t> (total), false);

        juce::AudioBuffer<float> capture (2, blockSize);
        juce::AudioBuffer<float> output (2, blockSize);
        std::vector<int> offsets;

        for (int start = 0; start < total; start += blockSize)
        {
            const int n = std::min (blockSize, total - start);
            if (beforeBlock)
                beforeBlock (start, settings);

            for (int i = 0; i < n; ++i)
            {
                capture.setSample (0, i, inLeft[static_cast<size_t> (start + i)]);
                capture.setSample (1, i, inRight[static_cast<size_t> (start + i)]);
            }
            offsets.clear();
            for (int t : triggers)
                if (t >= start && t < start + n)
                    offsets.push_back (t - start);

            output.clear();
            engine.process (capture, output, n, settings, offsets.data(), static_cast<int> (offsets.size()));

            const bool stopped = engine.stopped.load();
            for (int i = 0; i < n; ++i)
            {
                const auto at = static_cast<size_t> (start + i);
                out.left[at] = output.getSample (0, i);
                out.right[at] = output.getSample (1, i);
                out.phase[at] = engine.windowPhase[static_cast<size_t> (i)];
                out.stoppedAt[at] = stopped;
            }
        }
        return out;
    }

    Run run (const std::vector<float>& mono, const twv::ReverseEngine::Settings& settings,
             const std::vector<int>& triggers = {},
             const std::function<void (int, twv::ReverseEngine::Settings&)>& beforeBlock = {})
    {
        return run (mono, mono, settings, triggers, beforeBlock);
    }

    twv::ReverseEngine engine;
    int blockSize;
};

// Input whose sample at position p is p + 1: every output sample names the position it came from.
inline std::vector<float> positionRamp (int length)
{
    std::vector<float> v (static_cast<size_t> (length));
    for (int i = 0; i < length; ++i)
        v[static_cast<size_t> (i)] = static_cast<float> (i + 1);
    return v;
}

inline std::vector<float> impulseAt (int length, int position, float value = 1.0f)
{
    std::vector<float> v (static_cast<size_t> (length), 0.0f);
    v[static_cast<size_t> (position)] = value;
    return v;
}

// Buffer path only, windows of `window` with crossfade `crossfade`.
inline twv::ReverseEngine::Settings bufferOnly (int window, int crossfade)
{
    twv::ReverseEngine::Settings s;
    s.windowLength = window;
    s.refreshLength = window;
    s.crossfadeLength = crossfade;
    return s;
}

} // namespace reversetest
