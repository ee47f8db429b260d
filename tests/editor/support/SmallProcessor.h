/*
 * Gives editor tests a processor whose six parameters sit in one value tree, with helpers to read
 * and write them in plain or 0 to 1 form, and a GestureCounter that listens to any processor for
 * gesture begin and end callbacks and tallies them by parameter id. A test drives values through
 * the helpers or through widgets, then asks the counter how many gestures each id saw and whether
 * every begin was matched by an end.
 */
#pragma once

// A processor with a handful of parameters of every kind the editor's widgets and undo history
// meet, and a host that counts the change gestures it is told about.

#include "support/QuietProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>

namespace twv::test
{
class SmallProcessor : public QuietProcessor
{
public:
    // A frequency knob with its sweep twin, a plain level, a switch, a three-way choice and the
    // panel's page number.
    static constexpr const char* cutoffId = "cutoff";
    static constexpr const char* cutoffRangeId = "cutoffRange";
    static constexpr const char* levelId = "level";
    static constexpr const char* switchId = "enabled";
    static constexpr const char* modeId = "mode";
    static constexpr const char* pageId = "pageNum";

    SmallProcessor()
        : QuietProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
          apvts (*this, nullptr, "PARAMETERS", layout())
    {
    }

    static juce::AudioProcessorValueTreeState::ParameterLayout layout()
    {
        // A skew of 0.25 puts the middle of the 0 to 1 range far below the arithmetic midpoint: 20
        // + 19980 × 0.5⁴ ≈ 1268.75 Hz.
        const juce::NormalisableRange<float> hertz (20.0f, 20000.0f, 0.0f, 0.25f);
        juce::AudioProcessorValueTreeState::ParameterLayout parameters;
        parameters.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { cutoffId, 1 }, "Cutoff",
                                                                     hertz, 1000.0f));
        // Same range and default as cutoff, so the twin starts level with its knob.
        parameters.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { cutoffRangeId, 1 },
                                                                     "Cutoff Range", hertz, 1000.0f));
        parameters.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { levelId, 1 }, "Level",
                                                                     juce::NormalisableRange<float> (0.0f, 100.0f),
                                                                     50.0f));
        parameters.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { switchId, 1 }, "Enabled",
                                                                    false));
        parameters.add (std::make_unique<juce::AudioParameterChoice> (
            juce::ParameterID { modeId, 1 }, "Mode", juce::StringArray { "Window", "Source", "Inactive" }, 0));
        // Eight whole pages from 1, so each page is a normalised step of 1/7.
        parameters.add (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { pageId, 1 }, "Page Num", 1, 8, 1));
        return parameters;
    }

    // The id must be one of those above.
    juce::RangedAudioParameter& parameter (const juce::String& id) { return *apvts.getParameter (id); }
    float normalised (const juce::String& id) { return parameter (id).getValue(); }
    // Plain from normalised through the parameter's own range: a level of 0.5 reads 50.
    float plain (const juce::String& id) { return parameter (id).convertFrom0to1 (normalised (id)); }
    void setNormalised (const juce::String& id, float value) { parameter (id).setValueNotifyingHost (value); }
    void setPlain (const juce::String& id, float value)
    {
        parameter (id).setValueNotifyingHost (parameter (id).convertTo0to1 (value));
    }

    const juce::String getName() const override { return "SmallProcessor"; }

    juce::AudioProcessorValueTreeState apvts;
};

// What a host sees of the gestures: begins and ends per parameter id.
class GestureCounter : private juce::AudioProcessorListener
{
public:
    // Registers at once and unregisters in the destructor, so the watched processor must outlive
    // the counter.
    explicit GestureCounter (juce::AudioProcessor& processorToWatch) : processor (processorToWatch)
    {
        processor.addListener (this);
    }
    ~GestureCounter() override { processor.removeListener (this); }

    int begins (const juce::String& id) const { return countIn (beginCounts, id); }
    int ends (const juce::String& id) const { return countIn (endCounts, id); }
    int totalBegins() const { return total (beginCounts); }

    // Every gesture that began has ended.
    bool balanced() const { return beginCounts == endCounts; }

    void reset()
    {
        beginCounts.clear();
        endCounts.clear();
    }

private:
    static int countIn (const std::map<juce::String, int>& counts, const juce::String& id)
    {
        const auto found = counts.find (id);
        return found == counts.end() ? 0 : found->second;
    }
    static int total (const std::map<juce::String, int>& counts)
    {
        int sum = 0;
        for (const auto& [id, count] : counts)
            sum += count;
        return sum;
    }

    juce::String idOf (int index) const
    {
        // A parameter without an id is counted under the empty string.
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (processor.getParameters()[index]))
            return withId->paramID;
        return {};
    }

    // Value and processor changes are ignored; only gestures are counted.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        // operator[] creates a zero count the first time an id is seen, then increments it.
        ++beginCounts[idOf (index)];
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        ++endCounts[idOf (index)];
    }

    juce::AudioProcessor& processor;
    std::map<juce::String, int> beginCounts;
    std::map<juce::String, int> endCounts;
};
} // namespace twv::test
