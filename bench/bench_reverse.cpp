// Cost of the reverse engine at 44.1, 48 and 96 kHz, stereo, 512-sample blocks: the reversed
// buffer alone, and all three paths (buffer, tape echo, hall) with windows and crossfades as a
// typical preset sets them. "core_%" is the share of one core that real-time processing takes.

#include "BenchSupport.h"

#include "reverse/ReverseEngine.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int kReverseBlock = 512;

// One run of noise across both channels, the left's samples first.
void fillReverseNoise (juce::AudioBuffer<float>& buffer)
{
    const int length = buffer.getNumSamples();
    const auto noise = benchNoise (buffer.getNumChannels() * length, 12345u);
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        buffer.copyFrom (c, 0, noise.data() + c * length, length);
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
    state.counters["core_%"] = coreShare (kReverseBlock, rate);
}

void reverseBufferOnly (benchmark::State& state) { runReverseEngine (state, false); }
void reverseAllPaths (benchmark::State& state) { runReverseEngine (state, true); }

} // namespace

BENCHMARK (reverseBufferOnly)->Arg (44100)->Arg (48000)->Arg (96000);
BENCHMARK (reverseAllPaths)->Arg (44100)->Arg (48000)->Arg (96000);
