#pragma once

// What the benchmark files share: their input noise and their measure of cost.

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// Reproducible white noise at a quarter of full scale, from a linear congruential generator, so
// every run of a benchmark feeds its engine the same block.
inline std::vector<float> benchNoise (int length, std::uint32_t seed)
{
    std::vector<float> signal (static_cast<std::size_t> (length));
    for (auto& sample : signal)
    {
        seed = seed * 1664525u + 1013904223u;
        sample = 0.25f * (static_cast<float> (seed >> 8) / 8388608.0f - 1.0f);
    }
    return signal;
}

// The "core_%" counter: the share of one core that processing one block of `blockSize` samples
// per iteration takes in real time, at `sampleRate`.
inline benchmark::Counter coreShare (int blockSize, double sampleRate)
{
    return benchmark::Counter (blockSize / sampleRate / 100.0,
                               benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Starts JUCE for the benchmarks that need its message thread, fonts or windows, once, and never
// shuts it down: its shutdown at exit would run after some of the other static objects it still
// refers to were torn down, and the program would crash on its way out.
inline void keepJuceRunning()
{
    static auto* initialiser = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (initialiser);
}
