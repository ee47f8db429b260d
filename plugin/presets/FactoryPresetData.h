#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

// The factory preset bank: the embedded list "factory_json" parsed once into entries, and the
// complete parameter-tree document an entry stands for. An entry lists only the parameters that
// differ from their defaults; every other parameter takes its default when the entry is applied.
struct FactoryPresetData
{
    struct Entry
    {
        juce::String name;
        juce::String category;
        juce::NamedValueSet params; // parameter ID -> value as parsed (number, text or switch)
    };

    struct Book
    {
        juce::StringArray categories; // menu order
        juce::Array<Entry> entries;   // list order; the position is the factory index
        std::vector<int> order;       // entry indices in menu order, category by category
    };

    // The bank of the embedded list, built on first use and never changed; empty when the
    // program carries no list.
    static const Book& book();

    // Reads a factory list; a malformed text gives an empty or partial book, never an error.
    static Book parse (const juce::String& json);

    // The whole document for an entry: every ranged parameter of the processor at the entry's
    // value or its default, then an empty "MIDI_MAPPINGS". Values that do not fit are noted in
    // problems (when given) as "<name>: <what>", and fall back to the default or the range.
    static std::unique_ptr<juce::XmlElement> stateXml (const juce::AudioProcessor& processor,
                                                       const juce::Identifier& stateType,
                                                       const Entry& entry,
                                                       juce::StringArray* problems);

    // The factory index of the first entry named exactly so, or -1.
    static int indexOfName (const Book& book, const juce::String& name);
};
