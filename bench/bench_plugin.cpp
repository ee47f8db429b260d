// Cost of the whole processor on one core, as a share of real time ("rt_share": processing time
// over the audio's duration), at 44.1, 48 and 96 kHz stereo and blocks of 64, 512 and 2048:
// defaults, all three paths on, each rack module alone, and all three paths with every module
// active. Each case also reports its heaviest block against the average block.

#include "core/PluginProcessor.h"
#include "rack/RackChain.h"
#include "tests/support/PluginParameters.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <time.h>

namespace
{
// Seconds of processor time this thread has used: a block's cost without the time the scheduler
// gave other programs (a busy build machine otherwise makes every "heaviest block" a preemption).
double threadSeconds()
{
#if defined(CLOCK_THREAD_CPUTIME_ID)
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) + static_cast<double> (now.tv_nsec) * 1.0e-9;
#else
    return std::chrono::duration<double> (std::chrono::steady_clock::now().time_since_epoch()).count();
#endif
}

using twv::test::activateSlot;
using twv::test::setPlain;

void allPaths (OSTidewendAudioProcessor& processor)
{
    setPlain (processor, "bufOn", 1.0f);
    setPlain (processor, "rdlyOn", 1.0f);
    setPlain (processor, "rvbOn", 1.0f);
}

// -1: defaults, -2: all paths, -3: all paths and every module, 0..23: that module alone.
void configure (OSTidewendAudioProcessor& processor, int config)
{
    if (config == -2 || config == -3)
        allPaths (processor);
    if (config == -3)
        for (int slot = 0; slot < twv::RackChain::kNumSlots; ++slot)
            activateSlot (processor, slot);
    if (config >= 0)
        activateSlot (processor, config);
}

void processorCost (benchmark::State& state, int config, double sampleRate, int blockSize)
{
    // Never shut down: JUCE's shutdown at exit would race the other static objects' teardown.
    static auto* initialiser = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (initialiser);
    auto processor = std::make_unique<OSTidewendAudioProcessor>();
    configure (*processor, config);
    processor->prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> input (2, blockSize), buffer (2, blockSize);
    juce::Random random (42);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            input.setSample (ch, i, (random.nextFloat() - 0.5f) * 0.5f);
    juce::MidiBuffer midi;

    // Past the start-up: envelopes open, windows filled.
    const int warmUp = static_cast<int> (sampleRate / blockSize) + 1;
    for (int i = 0; i < warmUp; ++i)
    {
        buffer.makeCopyOf (input, true);
        processor->processBlock (buffer, midi);
    }

    double heaviest = 0.0, sum = 0.0;
    long long blocks = 0;
    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        const double start = threadSeconds();
        processor->processBlock (buffer, midi);
        const double seconds = threadSeconds() - start;
        heaviest = std::max (heaviest, seconds);
        sum += seconds;
        ++blocks;
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    const double blockSeconds = blockSize / sampleRate;
    state.counters["rt_share"] = benchmark::Counter (blockSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    if (blocks > 0)
    {
        const double average = sum / static_cast<double> (blocks);
        state.counters["avg_block_us"] = average * 1.0e6;
        state.counters["max_block_us"] = heaviest * 1.0e6;
        state.counters["max_over_avg"] = average > 0.0 ? heaviest / average : 0.0;
        state.counters["max_rt_share"] = heaviest / blockSeconds;
    }
}

std::string configName (int config)
{
    switch (config)
    {
        case -1: return "defaults";
        case -2: return "all_paths";
        case -3: return "all_paths_all_modules";
        default: return std::string ("module_") + twv::RackChain::prefixes()[static_cast<size_t> (config)];
    }
}

[[maybe_unused]] const bool registered = [] {
    std::vector<int> configs { -1, -2 };
    for (int slot = 0; slot < twv::RackChain::kNumSlots; ++slot)
        configs.push_back (slot);
    configs.push_back (-3);
    for (const int config : configs)
        for (const double rate : { 44100.0, 48000.0, 96000.0 })
            for (const int block : { 64, 512, 2048 })
            {
                const auto name = "plugin/" + configName (config) + "/" + std::to_string (static_cast<int> (rate)) + "/"
                                  + std::to_string (block);
                benchmark::RegisterBenchmark (name.c_str(), [config, rate, block] (benchmark::State& state) {
                    processorCost (state, config, rate, block);
                })->Unit (benchmark::kMicrosecond);
            }
    return true;
}();
} // namespace
