// Each rack module's own cost, net of the processor at its defaults, as a share of one core.
//
// Two processors, one with the module fully on and one at the defaults, take turns in the same
// loop, a few blocks each, on the same input. Whatever the machine does meanwhile (another
// build, a slower core, a frequency change) lands on both alike, so their difference is the
// module's own work; measured one after the other, the two figures drift apart by more than a
// light module costs. Each repetition gives one difference; the case reports their median and
// the spread between their quartiles.
//
//   taskset -c 4 ./build/twv_bench --benchmark_filter='^module_net/.*/48000/'

#include "ProcessorBench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
using namespace twv::bench;

// A turn of a few blocks keeps each processor's working set in the cache for most of its blocks
// while still interleaving finely enough that a slow spell of the machine hits both.
constexpr int kBlocksPerTurn = 4;
constexpr int kRepetitions = 21;
// Audio each processor gets per repetition.
constexpr double kSecondsPerRepetition = 2.0;
constexpr double kPercent = 100.0;

struct Quartiles
{
    double lower, median, upper;
};

Quartiles quartilesOf (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    const auto at = [&values] (double fraction) {
        return values[static_cast<size_t> (fraction * static_cast<double> (values.size() - 1) + 0.5)];
    };
    return { at (0.25), at (0.5), at (0.75) };
}

struct Measurement
{
    std::vector<double> net, module, defaults; // shares of one core, one per repetition
};

Measurement interleaved (int config, double sampleRate, int blockSize)
{
    const auto input = noiseBlock (blockSize);
    auto moduleOn = readyProcessor (config, sampleRate, blockSize, input);
    auto defaults = readyProcessor (kDefaults, sampleRate, blockSize, input);
    std::array<OSTidewendAudioProcessor*, 2> processors { moduleOn.get(), defaults.get() };

    const int turns = static_cast<int> (kSecondsPerRepetition * sampleRate / (blockSize * kBlocksPerTurn)) + 1;
    const double audioSeconds = static_cast<double> (turns * kBlocksPerTurn * blockSize) / sampleRate;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    Measurement measurement;
    for (int repetition = 0; repetition < kRepetitions; ++repetition)
    {
        std::array<double, 2> spent {};
        for (int turn = 0; turn < 2 * turns; ++turn)
        {
            // Which processor goes first alternates between repetitions as well.
            const auto which = static_cast<size_t> ((turn + repetition) % 2);
            for (int block = 0; block < kBlocksPerTurn; ++block)
            {
                buffer.makeCopyOf (input, true);
                const double start = threadSeconds();
                processors[which]->processBlock (buffer, midi);
                spent[which] += threadSeconds() - start;
                benchmark::DoNotOptimize (buffer.getReadPointer (0));
            }
        }
        measurement.module.push_back (spent[0] / audioSeconds);
        measurement.defaults.push_back (spent[1] / audioSeconds);
        measurement.net.push_back ((spent[0] - spent[1]) / audioSeconds);
    }
    return measurement;
}

void moduleNetCost (benchmark::State& state, int config, double sampleRate, int blockSize)
{
    for (auto _ : state)
    {
        const auto measurement = interleaved (config, sampleRate, blockSize);
        state.PauseTiming();
        const auto net = quartilesOf (measurement.net);
        const auto module = quartilesOf (measurement.module);
        const auto defaults = quartilesOf (measurement.defaults);
        state.counters["net_%"] = net.median * kPercent;
        state.counters["net_q1_%"] = net.lower * kPercent;
        state.counters["net_q3_%"] = net.upper * kPercent;
        state.counters["on_%"] = module.median * kPercent;
        state.counters["defaults_%"] = defaults.median * kPercent;
        std::array<char, 128> label {};
        std::snprintf (label.data(), label.size(), "net %.3f %% (quartiles %.3f .. %.3f), defaults %.3f %%",
                       net.median * kPercent, net.lower * kPercent, net.upper * kPercent, defaults.median * kPercent);
        state.SetLabel (label.data());
        state.ResumeTiming();
    }
}

[[maybe_unused]] const bool registered = [] {
    std::vector<int> configs;
    for (int slot = 0; slot < twv::RackChain::kNumSlots; ++slot)
        configs.push_back (slot);
    configs.push_back (kAllPaths);
    configs.push_back (kAllPathsAllModules);
    constexpr int kBlockSize = 512;
    for (const int config : configs)
        for (const double rate : { 44100.0, 48000.0, 96000.0 })
        {
            const auto name = "module_net/" + configName (config) + "/" + std::to_string (static_cast<int> (rate)) + "/"
                              + std::to_string (kBlockSize);
            benchmark::RegisterBenchmark (name.c_str(), [config, rate] (benchmark::State& state) {
                moduleNetCost (state, config, rate, kBlockSize);
            })->Iterations (1)->Unit (benchmark::kMillisecond);
        }
    return true;
}();
} // namespace
