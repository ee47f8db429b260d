/*
 * Writes libFuzzer dictionary files for four fuzz targets into the dict folder under fuzzFolder.
 * Each Dictionary keeps unique tokens in the order they were added and writes them one per line,
 * quoted and escaped. The XML and JSON dictionaries mix fixed punctuation and edge values with
 * names read from a live processor. processorNames builds one processor for the parameter ids and
 * choice texts, and jsonDictionary builds another with a PresetManager to get the category names.
 */
#include "SeedWriters.h"

#include "plugin/presets/PresetManager.h"
#include "update/ManifestReader.h"

namespace twv::seeds
{
namespace
{
// A libFuzzer dictionary: one quoted token a line, quotes, backslashes and bytes outside
// printable ASCII escaped.
class Dictionary
{
public:
    // De-duplication is case-sensitive and keeps the first occurrence, so the file lists tokens in
    // first-added order.
    void add (const juce::String& token) { tokens.addIfNotAlreadyThere (token); }

    void addAll (std::initializer_list<const char*> list)
    {
        for (const auto* token : list)
            add (juce::String::fromUTF8 (token));
    }

    void write (const juce::File& file) const
    {
        juce::String text;
        for (const auto& token : tokens)
            text << escaped (token) << "\n";
        // Line ends are forced to \n and no byte-order header is written; a failed write throws,
        // naming the path.
        if (! file.replaceWithText (text, false, false, "\n"))
            throw std::runtime_error (("could not write " + file.getFullPathName()).toStdString());
    }

private:
    static juce::String escaped (const juce::String& token)
    {
        constexpr unsigned char kFirstPrintable = 0x20, kLastPrintable = 0x7e;
        juce::String line ("\"");
        // Walks the UTF-8 bytes, not the characters, so é comes out as two escapes, \xc3\xa9. A
        // quote or a backslash gets a backslash in front.
        for (const auto* byte = token.toRawUTF8(); *byte != 0; ++byte)
        {
            const auto c = static_cast<unsigned char> (*byte);
            if (c == '"' || c == '\\')
                line << "\\" << juce::String::charToString (c);
            else if (c < kFirstPrintable || c > kLastPrintable)
                line << "\\x" << juce::String::toHexString (c).paddedLeft ('0', 2);
            else
                line << juce::String::charToString (c);
        }
        return line + "\"";
    }

    juce::StringArray tokens;
};

struct ProcessorNames
{
    juce::StringArray parameterIds, choiceTexts;
};

ProcessorNames processorNames()
{
    // A real processor instance, so the ids and choices are the ones the processor itself
    // declares.
    OSTidewendAudioProcessor processor;
    ProcessorNames names;
    for (auto* base : processor.getParameters())
    {
        // Choice parameters are ranged too, so their ids also land in parameterIds. The choice
        // texts of every choice parameter are merged into one list.
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (base))
            names.parameterIds.add (ranged->paramID);
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (base))
            names.choiceTexts.addArray (choice->choices);
    }
    // Case-sensitive, so texts that differ only in case both stay.
    names.choiceTexts.removeDuplicates (false);
    return names;
}

// The XML a preset file or a state chunk holds: punctuation, the product's tags and attributes,
// and values that take the readers' edge paths.
Dictionary xmlDictionary (const ProcessorNames& names)
{
    Dictionary dictionary;
    dictionary.addAll ({ "<", ">", "</", "/>", "=\"", "\" ", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<?", "?>",
                         "<!--", "-->", "<![CDATA[", "]]>", "<!DOCTYPE", "&amp;", "&lt;", "&quot;", "&#", "&#x", "\n  ",
                         "\xef\xbb\xbf", "PARAMETERS", "PARAMS", "PARAM", "MIDI_MAPPINGS", "MAP", "TWV_AB", "<PARAM id=\"",
                         "\" value=\"", "id", "value", "product", "presetName", "presetIndex", "ostUnit", "ostUnitLink",
                         "twvEditorView", "live", "cc", "ch", "param", "Tidewend", "nan", "inf", "-inf", "1e999", "-1",
                         "0", "1", "3", "100", "0.5", "a", "b" });
    // Ids go in bare here for use as attribute values, while the JSON dictionary wraps them in
    // quotes.
    for (const auto& id : names.parameterIds)
        dictionary.add (id);
    return dictionary;
}

Dictionary jsonDictionary (const ProcessorNames& names)
{
    Dictionary dictionary;
    dictionary.addAll ({ "{", "}", "[", "]", ":", ",", "\"", "\": ", "true", "false", "null", "-0", "1e999", "0.5", "-100",
                         "\"format\"", "\"tidewend-factory\"", "\"version\"", "\"count\"", "\"note\"", "\"categories\"",
                         "\"presets\"", "\"name\"", "\"category\"", "\"params\"", "\\u00e9", "\\\"" });
    // Each id is quoted so the token is a whole JSON string, usable as a key.
    for (const auto& id : names.parameterIds)
        dictionary.add ("\"" + id + "\"");
    for (const auto& text : names.choiceTexts)
        dictionary.add ("\"" + text + "\"");
    // A second processor is built here because PresetManager needs one to give the category names.
    OSTidewendAudioProcessor processor;
    PresetManager manager (processor);
    for (const auto& category : manager.getCategoryNames())
        dictionary.add ("\"" + category + "\"");
    return dictionary;
}

// The update list: its envelope and payload keys, the format tag, the platform keys and values
// that sit on the edges of the reader's checks.
Dictionary updateManifestDictionary()
{
    Dictionary dictionary;
    dictionary.addAll ({ "{", "}", "[", "]", ":", ",", "\"", "\":\"", "true", "false", "null", "-1", "0", "1", "4294967296",
                         "1.5", "1e999", "\\u0000", "\\\"", "\"format\"", "\"payload\"", "\"signature\"", "\"schema\"",
                         "\"issued\"", "\"allowed_hosts\"", "\"products\"", "\"name\"", "\"notes\"", "\"page\"",
                         "\"version\"", "\"platforms\"", "\"url\"", "\"size\"", "\"sha256\"", "\"min_os\"",
                         "\"mac-universal\"", "\"win-x64\"", "\"linux-x64\"", "https://", "http://", "dl.ostrel.test",
                         "1.0.2", "v1", "==", "=" });
    // Single quotes: JUCE's own parser reads single-quoted strings, so they are where a reader
    // that does not know them would lose track of the nesting.
    dictionary.addAll ({ "'", "'\"'", "\\'" });
    // The reader's own format constant, quoted, so the token tracks whatever tag the reader
    // checks.
    dictionary.add ("\"" + juce::String (ostrel::update::kManifestFormat) + "\"");
    return dictionary;
}
} // namespace

void writeDictionaries (const juce::File& fuzzFolder)
{
    const auto folder = fuzzFolder.getChildFile ("dict");
    folder.createDirectory();
    // The names are read once and shared by both XML dictionaries and the JSON one.
    const auto names = processorNames();

    // The state-chunk dictionary is the XML one plus one extra token; the preset reader's
    // dictionary is built again without it.
    auto chunk = xmlDictionary (names);
    chunk.addAll ({ "VC2!" });
    chunk.write (folder.getChildFile ("fuzz_state_chunk.dict"));
    xmlDictionary (names).write (folder.getChildFile ("fuzz_preset_reader.dict"));
    jsonDictionary (names).write (folder.getChildFile ("fuzz_factory_list.dict"));
    updateManifestDictionary().write (folder.getChildFile ("fuzz_update_manifest.dict"));
}
} // namespace twv::seeds
