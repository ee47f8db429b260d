#pragma once

// What the whole-processor benchmarks share: the configurations they measure, a prepared
// processor past its start-up, their input and their clock.

#include "BenchSupport.h"

#include "plugin/PluginProcessor.h"
#include "rack/RackChain.h"
#include "tests/support/PluginParameters.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <memory>
#include <string>

#include <time.h>

namespace twv::bench
{
// Seconds of processor time this thread has used: a block's cost without the time the scheduler
// gave other programs (a busy build machine otherwise makes every "heaviest block" a preemption).
inline double threadSeconds()
{
#if defined(CLOCK_THREAD_CPUTIME_ID)
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) + static_cast<double> (now.tv_nsec) * 1.0e-9;
#else
    return std::chrono::duration<double> (std::chrono::steady_clock::now().time_since_epoch()).count();
#endif
}

// The configurations, by number: 0..23 one rack module alone, or one of these.
enum Configuration
{
    kDefaults = -1,
    kAllPaths = -2,
    kAllPathsAllModules = -3,
};

inline void configure (OSTidewendAudioProcessor& processor, int config)
{
    if (config == kAllPaths || config == kAllPathsAllModules)
        for (const char* path : { "bufOn", "rdlyOn", "rvbOn" })
            twv::test::setPlain (processor, path, 1.0f);
    if (config == kAllPathsAllModules)
        for (int slot = 0; slot < twv::RackChain::kNumSlots; ++slot)
            twv::test::activateSlot (processor, slot);
    if (config >= 0)
        twv::test::activateSlot (processor, config);
}

inline std::string configName (int config)
{
    switch (config)
    {
        case kDefaults: return "defaults";
        case kAllPaths: return "all_paths";
        case kAllPathsAllModules: return "all_paths_all_modules";
        default: return std::string ("module_") + twv::RackChain::prefixes()[static_cast<size_t> (config)];
    }
}

inline juce::AudioBuffer<float> noiseBlock (int blockSize)
{
    juce::AudioBuffer<float> input (2, blockSize);
    juce::Random random (42);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            input.setSample (ch, i, (random.nextFloat() - 0.5f) * 0.5f);
    return input;
}

// A configured, prepared processor past its start-up: envelopes open, windows filled.
inline std::unique_ptr<OSTidewendAudioProcessor> readyProcessor (int config, double sampleRate, int blockSize,
                                                                 const juce::AudioBuffer<float>& input)
{
    keepJuceRunning();
    auto processor = std::make_unique<OSTidewendAudioProcessor>();
    configure (*processor, config);
    processor->prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const int warmUp = static_cast<int> (sampleRate / blockSize) + 1;
    for (int i = 0; i < warmUp; ++i)
    {
        buffer.makeCopyOf (input, true);
        processor->processBlock (buffer, midi);
    }
    return processor;
}
} // namespace twv::bench
