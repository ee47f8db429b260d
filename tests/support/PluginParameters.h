#pragma once

// Setting the plug-in's parameters as a host does. Kept free of GoogleTest, so the benchmark
// program can share it.

#include "plugin/PluginProcessor.h"
#include "rack/RackChain.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>

namespace twv::test
{
// Sets a parameter in its own units; an id the processor does not have is left alone, and the
// answer says so, for a test to check.
inline bool setPlain (OSTidewendAudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    if (parameter == nullptr)
        return false;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    return true;
}

// Sets a parameter by its 0..1 value; an id the processor does not have is left alone.
inline void setNormalised (OSTidewendAudioProcessor& processor, const juce::String& id, float value)
{
    if (auto* parameter = processor.apvts.getParameter (id))
        parameter->setValueNotifyingHost (value);
}

// Makes the slot's module run at full wet: Mix and its range at 100.
inline void activateSlot (OSTidewendAudioProcessor& processor, int slot)
{
    const juce::String prefix = twv::RackChain::prefixes()[static_cast<std::size_t> (slot)];
    setPlain (processor, prefix + "Mix", 100.0f);
    setPlain (processor, prefix + "MixRange", 100.0f);
}
} // namespace twv::test
