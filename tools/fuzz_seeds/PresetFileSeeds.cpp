/*
 * Builds the preset reader's seed corpus by driving a real processor and preset manager, so each
 * seed is a file the manager itself saved. Two of those files are then edited as XML to take the
 * shape of files the reader must still migrate. Saving goes through save, which turns a failed
 * result into an exception. Editing goes through rewrite, which loads the saved bytes, applies a
 * change to the root element and writes the whole document back. Every seed name starts with
 * "saved-", so freshCorpusFolder clears them all on the next run.
 */
#include "SeedWriters.h"

#include "plugin/presets/PresetFileReader.h"
#include "plugin/presets/PresetManager.h"
#include "plugin/xml/XmlDocumentReader.h"
#include "rack/RackChain.h"

namespace twv::seeds
{
namespace
{
constexpr const char* kPresetReaderTarget = "fuzz_preset_reader";

// "Drums & Hits" -> "saved-drums-hits"
juce::String fileNameFor (const juce::String& category)
{
    juce::StringArray words;
    // Lower-casing first lets retainCharacters keep every letter while dropping the ampersand and
    // other punctuation. The leftover runs of spaces give empty tokens, which the next line
    // removes, so "Drums & Hits" yields the words drums and hits.
    words.addTokens (category.toLowerCase().retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789 "), " ", {});
    words.removeEmptyStrings();
    return "saved-" + words.joinIntoString ("-");
}

void save (PresetManager& manager, const juce::File& file)
{
    if (const auto result = manager.savePreset (file); result.failed())
        throw std::runtime_error (result.getErrorMessage().toStdString());
}

// Rewrites a saved preset through a change to its document.
template <typename Change>
void rewrite (const juce::File& file, Change&& change)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    auto xml = readXmlDocument (static_cast<const char*> (bytes.getData()), bytes.getSize());
    change (*xml);
    if (! xml->writeTo (file))
        throw std::runtime_error (("could not write " + file.getFullPathName()).toStdString());
}
} // namespace

void writePresetFiles (const juce::File& fuzzFolder)
{
    const auto folder = freshCorpusFolder (fuzzFolder, kPresetReaderTarget);
    OSTidewendAudioProcessor processor;
    PresetManager manager (processor);

    // The first factory preset of each category, saved as a user would save it.
    const auto names = manager.getFactoryPresetNames();
    const auto categories = manager.getFactoryPresetCategories();
    for (const auto& category : manager.getCategoryNames())
    {
        // The index is the first factory preset whose category matches, so loading it picks the
        // category's first preset. A category with no factory preset gives -1 and gets no seed.
        const auto index = categories.indexOf (category);
        if (index < 0)
            continue;
        manager.loadFactoryPreset (index);
        save (manager, folder.getChildFile (fileNameFor (category) + PresetFileReader::kExtension));
    }

    manager.loadDefaultPreset();
    // Every rack prefix has its Mix and MixRange set to the top of the normalised range. A prefix
    // that lacks one of these parameters is passed over rather than failing.
    for (const auto* prefix : RackChain::prefixes())
        for (const auto* knob : { "Mix", "MixRange" })
            if (auto* parameter = processor.apvts.getParameter (juce::String (prefix) + knob))
                parameter->setValueNotifyingHost (1.0f);
    save (manager, folder.getChildFile ("saved-every-module-active.twvpreset"));

    manager.loadDefaultPreset();
    const auto legacy = folder.getChildFile ("saved-legacy-root.twvpreset");
    save (manager, legacy);
    // Only the root tag is renamed, so the file differs from a current save by its root alone.
    rewrite (legacy, [] (juce::XmlElement& xml) { xml.setTagName ("PARAMS"); });

    // What an earlier version saved: an editor-view attribute, a tail below 100 %, no refresh parameters.
    const auto older = folder.getChildFile ("saved-older-version.twvpreset");
    save (manager, older);
    rewrite (older, [] (juce::XmlElement& xml) {
        xml.setAttribute ("twvEditorView", 1);
        for (auto* child = xml.getFirstChildElement(); child != nullptr;)
        {
            // next is read before the child may be removed and deleted, so the walk never steps
            // from a freed element.
            auto* next = child->getNextElement();
            const auto id = child->getStringAttribute ("id");
            if (id.startsWith ("refresh"))
                xml.removeChildElement (child, true);
            else if (id == "tail")
                child->setAttribute ("value", 60.0);
            child = next;
        }
    });
}
} // namespace twv::seeds
