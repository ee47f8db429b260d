// Cost of the whole processor on one core, as a share of real time ("rt_share": processing time
// over the audio's duration, from the cheapest of several identical runs), at 44.1, 48 and 96 kHz stereo and blocks of 64, 512 and 2048:
// defaults, all three paths on, each rack module alone, and all three paths with every module
// active. Each case also reports its heaviest block against the average block.
//
// A virtual machine's timer interrupts and preemptions land on random blocks and cost far more
// than a small block's own work, so the heaviest block of one run says more about the machine
// than about the processor. Both figures therefore come from several identical runs:
// identically configured processors take the same input; the share is the cheapest run's, and
// each block's cost is the cheapest of its runs. The processor does the same work in every run,
// the interruptions do not repeat.

#include "ProcessorBench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using twv::bench::configName;
using twv::bench::noiseBlock;
using twv::bench::readyProcessor;
using twv::bench::threadSeconds;

struct RunCosts
{
    std::vector<double> cheapestBlock;   // each block's cost, the cheapest of its runs
    double cheapestRun = 0.0;            // the cheapest run's total
};

// kRuns identical runs over two seconds of audio.
RunCosts runCosts (int config, double sampleRate, int blockSize, const juce::AudioBuffer<float>& input)
{
    constexpr int kRuns = 5;
    constexpr double kSeconds = 2.0;
    const int blocks = static_cast<int> (kSeconds * sampleRate / blockSize) + 1;
    RunCosts costs;
    costs.cheapestBlock.assign (static_cast<size_t> (blocks), 1.0e9);
    costs.cheapestRun = 1.0e9;

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int run = 0; run < kRuns; ++run)
    {
        auto processor = readyProcessor (config, sampleRate, blockSize, input);
        double total = 0.0;
        for (auto& cheapest : costs.cheapestBlock)
        {
            buffer.makeCopyOf (input, true);
            const double start = threadSeconds();
            processor->processBlock (buffer, midi);
            const double cost = threadSeconds() - start;
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            cheapest = std::min (cheapest, cost);
            total += cost;
        }
        costs.cheapestRun = std::min (costs.cheapestRun, total);
    }
    return costs;
}

void processorCost (benchmark::State& state, int config, double sampleRate, int blockSize)
{
    const auto input = noiseBlock (blockSize);
    auto processor = readyProcessor (config, sampleRate, blockSize, input);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        processor->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    // The timed loop is over: what follows is not counted in its time.
    const auto costs = runCosts (config, sampleRate, blockSize, input);
    const double blockSeconds = blockSize / sampleRate;
    const auto blocks = static_cast<double> (costs.cheapestBlock.size());
    double sum = 0.0, heaviest = 0.0;
    for (const double cost : costs.cheapestBlock)
    {
        sum += cost;
        heaviest = std::max (heaviest, cost);
    }
    const double average = sum / blocks;
    state.counters["rt_share"] = costs.cheapestRun / (blocks * blockSeconds);
    state.counters["avg_block_us"] = average * 1.0e6;
    state.counters["max_block_us"] = heaviest * 1.0e6;
    state.counters["max_over_avg"] = average > 0.0 ? heaviest / average : 0.0;
    state.counters["max_rt_share"] = heaviest / blockSeconds;
}

[[maybe_unused]] const bool registered = [] {
    std::vector<int> configs { twv::bench::kDefaults, twv::bench::kAllPaths };
    for (int slot = 0; slot < twv::RackChain::kNumSlots; ++slot)
        configs.push_back (slot);
    configs.push_back (twv::bench::kAllPathsAllModules);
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
