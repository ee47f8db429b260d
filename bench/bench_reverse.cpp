// Cost of the reverse engine at 44.1, 48 and 96 kHz, stereo, 512-sample blocks: the reversed
// buffer alone, and all three paths (buffer, tape echo, hall) with windows and crossfades as a
// typical preset sets them. "core_%" is the share of one core that real-time processing takes.

#include "core/reverse/ReverseEngine.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{
constexpr int kReverseBlock = 512;

benchmark::Counter reverseShareOfOneCore (double sampleRate)
{
    return benchmark::Counter (kReverseBlock / sampleRate / 100.0,
                               benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void fillReverseNoise (juce::AudioBuffer<float>& buffer)
{
    std::uint32_t seed = 12345u;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            buffer.setSample (c, i, 0.25f * (static_cast<float> (seed >> 8) / 8388608.0f - 1.0f));
        }
}

void runReverseEngine (benchmark::State& state, bool allPaths)
{
    const auto rate = static_cast<double> (state.range (0));
    twv::ReverseEngine engine;
    engine.prepare (rate, kReverseBlock);

    twv::ReverseEngine::Settings settings;
    settings.windowLength = static_cast<int> (0.5 * rate);
    settings.refreshLength = settings.windowLength;
    settings.crossfadeLength = static_cast<int> (0.02 * rate);
    if (allPaths)
    {
        settings.delayGain = 0.7f;
        settings.reverbGain = 0.6f;
    }

    juce::AudioBuffer<float> capture (2, kReverseBlock), output (2, kReverseBlock);
    fillReverseNoise (capture);

    for (auto _ : state)
    {
        engine.process (capture, output, kReverseBlock, settings, nullptr, 0);
        benchmark::DoNotOptimize (output.getReadPointer (0));
    }
    state.counters["core_%"] = reverseShareOfOneCore (rate);
}

void reverseBufferOnly (benchmark::State& state) { runReverseEngine (state, false); }
void reverseAllPaths (benchmark::State& state) { runReverseEngine (state, true); }

} // namespace

BENCHMARK (reverseBufferOnly)->Arg (44100)->Arg (48000)->Arg (96000);
BENCHMARK (reverseAllPaths)->Arg (44100)->Arg (48000)->Arg (96000);
