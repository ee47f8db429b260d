#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace twv
{
// Reads and checks a preset file. A preset file is outside input: it is read with a size bound
// from a regular file only, parsed from memory, and any markup declaration (a document type,
// which could name another file for the parser to open) is refused as damage.
struct PresetFileReader
{
    static constexpr const char* kExtension = ".twvpreset";
    static constexpr const char* kProduct = "Tidewend";
    static constexpr juce::int64 kMaxBytes = 4 * 1024 * 1024;

    // Tells whether an ID names a parameter of the tree the preset is meant for.
    using ParameterTest = std::function<bool (const juce::String& id)>;

    // Every check, in order, with the message the user sees on failure. On success document
    // holds the file's parameter tree without its "product" attribute; it is emptied first.
    static juce::Result read (const juce::File& file, const juce::Identifier& stateType,
                              const ParameterTest& namesParameter,
                              std::unique_ptr<juce::XmlElement>& document);

    // The checks on the file's bytes, from the XML parse on; used by read and by the fuzz target.
    static juce::Result parse (const juce::MemoryBlock& bytes, const juce::Identifier& stateType,
                               const ParameterTest& namesParameter,
                               std::unique_ptr<juce::XmlElement>& document);

    // The root rule: the live tree's type, or the older tag of earlier versions.
    static bool hasStateTag (const juce::XmlElement& document, const juce::Identifier& stateType);

    static bool hasPresetExtension (const juce::File& file);

    // The message of a file that cannot be read as a preset.
    static juce::String damagedMessage();
};
} // namespace twv
