/*
 * Gives each state test an OSTidewendAudioProcessor and static helpers that work on any instance.
 * They set and get a parameter in plain units, save and restore a chunk through the host calls,
 * and move between chunk and XML with the framework's binary format. They also read a value from
 * the stored A/B side. The member overloads forward to the static ones with the fixture's
 * processor.
 */
#pragma once

#include "plugin/PluginProcessor.h"
#include "support/JuceSupport.h"
#include "support/PluginParameters.h"

#include <memory>

namespace twv::test
{
// A processor and the few moves the state tests make on it.
struct StateFixture : JuceTest
{
    // Fails the test, naming the id, when setPlain reports that the value was not set.
    void set (OSTidewendAudioProcessor& p, const juce::String& id, float value) { EXPECT_TRUE (setPlain (p, id, value)) << id; }
    void set (const juce::String& id, float value) { set (processor, id, value); }

    static float get (const OSTidewendAudioProcessor& p, const juce::String& id)
    {
        const auto* parameter = p.apvts.getParameter (id);
        // convertFrom0to1 turns the normalized value back into the parameter's plain range.
        return parameter->convertFrom0to1 (parameter->getValue());
    }
    float get (const juce::String& id) const { return get (processor, id); }

    static juce::MemoryBlock save (OSTidewendAudioProcessor& p)
    {
        juce::MemoryBlock chunk;
        p.getStateInformation (chunk);
        return chunk;
    }

    static std::unique_ptr<juce::XmlElement> parse (const juce::MemoryBlock& chunk)
    {
        return juce::AudioProcessor::getXmlFromBinary (chunk.getData(), static_cast<int> (chunk.getSize()));
    }

    static juce::MemoryBlock chunkOf (const juce::XmlElement& xml)
    {
        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (xml, chunk);
        return chunk;
    }

    static void restore (OSTidewendAudioProcessor& p, const juce::MemoryBlock& chunk)
    {
        p.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));
    }

    // The stored side as the session carries it.
    static juce::ValueTree storedSide (const OSTidewendAudioProcessor& p)
    {
        return p.abCompare.toSession().getChild (0);
    }

    static float storedValue (const OSTidewendAudioProcessor& p, const juce::String& id)
    {
        // Reads the value property of the stored side's child whose id property matches.
        return static_cast<float> (storedSide (p).getChildWithProperty ("id", id)["value"]);
    }

    OSTidewendAudioProcessor processor;
};
} // namespace twv::test
