/*
 * Saves the live parameter tree as a preset file and loads user presets, the defaults and factory
 * entries back into it, keeping the shown name and factory index in step. Every load goes through
 * loadPresetFromXml, which migrates the document, strips session parts, replaces non-finite values
 * and retags the root before replacing the live state. After each load or save the name,
 * currentFactoryIndex and the tree's "presetIndex" property are set together, so
 * restorePresetDisplayState can rebuild the shown name from the tree alone. File loads pass
 * through PresetFileReader with the live tree's type and a test against the live parameters.
 */
#include "PresetManager.h"

#include "FactoryPresetData.h"
#include "PresetDocument.h"
#include "PresetFileReader.h"

#include "plugin/state/StateMigration.h"

namespace
{
// Written both as a property of the live tree and as an attribute of a saved file's root.
const juce::Identifier kPresetNameProperty { "presetName" };
const juce::Identifier kPresetIndexProperty { "presetIndex" };
// Marks a saved file as this product's; the reader drops it again on load.
constexpr const char* kProductAttribute = "product";
// A parameter ID, not a tree property, so the host sees and can automate the preset index.
constexpr const char* kCurrentPresetIndexId = "currentPresetIndex";

// Names that say "nothing saved yet": the save dialog proposes a fresh name instead.
constexpr const char* kDefaultName = "Default";
constexpr const char* kCustomName = "Custom";
constexpr const char* kSuggestedName = "My Preset";

// An index that names no factory preset.
constexpr int kNoPreset = -1;
} // namespace

// The folder is only remembered here; nothing is created until a save suggestion or a save needs
// it.
PresetManager::PresetManager (OSTidewendAudioProcessor& processorToUse)
    : processor (processorToUse), lastUsedFolder (defaultPresetFolder())
{
}

PresetManager::~PresetManager() = default;

juce::File PresetManager::defaultPresetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile ("Ostrel")
        .getChildFile ("Tidewend")
        .getChildFile ("Presets");
}

// An empty File is returned untouched; the result of createDirectory is ignored and the folder is
// returned either way.
juce::File PresetManager::ensurePresetFolder (const juce::File& folder)
{
    if (folder != juce::File() && ! folder.isDirectory())
        folder.createDirectory();
    return folder;
}

// getSiblingFile keeps the file in its folder and only the name grows.
juce::File PresetManager::withPresetExtension (const juce::File& file)
{
    if (file == juce::File() || twv::PresetFileReader::hasPresetExtension (file))
        return file;
    return file.getSiblingFile (file.getFileName() + twv::PresetFileReader::kExtension);
}

// Placeholder names are replaced in any case and after trimming, so a current name of "default "
// suggests "My Preset.twvpreset". Although const, this may create the default folder on disk when
// the last used folder is gone.
juce::File PresetManager::suggestedSaveFile() const
{
    auto name = juce::File::createLegalFileName (currentName.trim());
    if (name.isEmpty() || name.equalsIgnoreCase (kDefaultName) || name.equalsIgnoreCase (kCustomName))
        name = kSuggestedName;

    const auto folder = lastUsedFolder.isDirectory() ? lastUsedFolder : ensurePresetFolder (defaultPresetFolder());
    return folder.getChildFile (name + twv::PresetFileReader::kExtension);
}

// The extension check comes first, so a wrong name writes nothing. The manager's name and index
// change only after the file is written, so a failed save leaves the shown preset as it was.
juce::Result PresetManager::savePreset (const juce::File& file)
{
    if (! twv::PresetFileReader::hasPresetExtension (file))
        return juce::Result::fail (juce::String ("a preset file must end in ") + twv::PresetFileReader::kExtension + ".");

    auto document = processor.apvts.copyState().createXml();
    if (document == nullptr)
        return juce::Result::fail ("the settings could not be written.");

    const auto name = file.getFileNameWithoutExtension();
    document->setAttribute (kProductAttribute, twv::PresetFileReader::kProduct);
    document->setAttribute (kPresetNameProperty, name);
    // A user file is never a factory entry, so it always records index -1.
    document->setAttribute (kPresetIndexProperty, kNoPreset);

    const auto folder = file.getParentDirectory();
    if (! folder.isDirectory() && ! folder.createDirectory())
        return juce::Result::fail ("the folder " + folder.getFullPathName() + " could not be made.");

    if (! document->writeTo (file))
        return juce::Result::fail ("the file " + file.getFullPathName() + " could not be written.");

    setCurrentPresetName (name);
    currentFactoryIndex = kNoPreset;
    storePresetIndexInState (kNoPreset);
    lastUsedFolder = folder;
    return juce::Result::ok();
}

// The reader accepts a parameter ID only when the live tree has a parameter of that ID.
juce::Result PresetManager::readPresetFile (const juce::File& file, std::unique_ptr<juce::XmlElement>& document) const
{
    auto& tree = processor.apvts;
    return twv::PresetFileReader::read (file, tree.state.getType(),
                                        [&tree] (const juce::String& id) { return tree.getParameter (id) != nullptr; },
                                        document);
}

// On failure the reader's message is returned and neither the state nor the last used folder
// changes.
juce::Result PresetManager::loadPreset (const juce::File& file)
{
    std::unique_ptr<juce::XmlElement> document;
    const auto result = readPresetFile (file, document);
    if (result.failed())
        return result;

    loadPresetState (std::move (document), file.getFileNameWithoutExtension());
    lastUsedFolder = file.getParentDirectory();
    return juce::Result::ok();
}

// A null document or one whose root is neither the live type nor the older tag returns false with
// nothing changed.
bool PresetManager::loadPresetState (std::unique_ptr<juce::XmlElement> document, const juce::String& name)
{
    if (document == nullptr || ! hasStateTag (*document))
        return false;

    loadPresetFromXml (std::move (document));
    setCurrentPresetName (name);
    currentFactoryIndex = kNoPreset;
    storePresetIndexInState (kNoPreset);
    setCurrentPresetIndexParameter (kNoPreset);
    return true;
}

// Validity is checked before any change, so an unconvertible document leaves the live state
// untouched. Migration runs first so old values are folded before the session parts are stripped
// and non-finite values replaced.
void PresetManager::loadPresetFromXml (std::unique_ptr<juce::XmlElement> document)
{
    if (document == nullptr)
        return;
    if (! juce::ValueTree::fromXml (*document).isValid())
        return;

    auto& tree = processor.apvts;
    twv::migrateState (*document);
    twv::PresetDocument::stripSessionParts (*document);
    twv::PresetDocument::replaceNonFiniteValues (*document, tree);

    // A preset of an earlier version may be rooted in the older tag. The live tree keeps its own
    // type: a session saved afterwards is refused on restore unless its root is the live type.
    document->setTagName (tree.state.getType().toString());
    // replaceState swaps the whole state, properties included, which is why every caller sets the
    // name and index after this call.
    tree.replaceState (juce::ValueTree::fromXml (*document));
}

// Unlike a file or factory load, this leaves the "currentPresetIndex" parameter where it was.
void PresetManager::loadDefaultPreset()
{
    loadPresetFromXml (createDefaultPresetData());
    setCurrentPresetName (kDefaultName);
    currentFactoryIndex = kNoPreset;
    storePresetIndexInState (kNoPreset);
}

std::unique_ptr<juce::XmlElement> PresetManager::createDefaultPresetData()
{
    return FactoryPresetData::stateXml (processor, processor.apvts.state.getType(), {}, nullptr);
}

bool PresetManager::hasStateTag (const juce::XmlElement& document) const
{
    return twv::PresetFileReader::hasStateTag (document, processor.apvts.state.getType());
}

// Kept in the tree too, so the name outlives this manager.
void PresetManager::setCurrentPresetName (const juce::String& name)
{
    currentName = name;
    processor.apvts.state.setProperty (kPresetNameProperty, name, nullptr);
}

void PresetManager::storePresetIndexInState (int index)
{
    processor.apvts.state.setProperty (kPresetIndexProperty, index, nullptr);
}

// A saved name wins and the index argument is then ignored; the factory index is whatever
// indexOfName finds for that name. Without a name, an in-range index picks that entry (index 3 in
// a bank of 10 gives entry 3), -1 keeps the current name or falls back to "Custom", and any other
// value, such as 12 in that bank or -5, gives "Default".
void PresetManager::restorePresetDisplayState (int index)
{
    const auto name = processor.apvts.state.getProperty (kPresetNameProperty).toString();
    const auto& book = FactoryPresetData::book();
    if (name.isNotEmpty())
    {
        currentName = name;
        currentFactoryIndex = FactoryPresetData::indexOfName (book, name);
        return;
    }

    if (index >= 0 && index < book.entries.size())
    {
        currentFactoryIndex = index;
        currentName = book.entries.getReference (index).name;
    }
    else if (index == kNoPreset)
    {
        currentFactoryIndex = kNoPreset;
        if (currentName.isEmpty())
            currentName = kCustomName;
    }
    else
    {
        currentFactoryIndex = kNoPreset;
        currentName = kDefaultName;
    }
}

// Nothing happens when the tree has no such parameter; the index goes through the parameter's own
// range to become a 0..1 value.
void PresetManager::setCurrentPresetIndexParameter (int index)
{
    if (auto* parameter = processor.apvts.getParameter (kCurrentPresetIndexId))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (static_cast<float> (index)));
}
