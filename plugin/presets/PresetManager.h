#pragma once

#include "plugin/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

// Saves and loads preset files, applies factory presets and the defaults, and keeps the preset
// name the editor shows. The editor owns one while it is open, so everything that must outlive
// it lives in the parameter tree ("presetName", "presetIndex"). Message thread only.
//
// A preset changes the live parameters and the tree's properties only: the unit selection, the
// A/B compare and the MIDI mappings in force stay as they were.
class PresetManager
{
public:
    explicit PresetManager (OSTidewendAudioProcessor& processor);
    ~PresetManager();

    // Documents/Ostrel/Tidewend/Presets; nothing is created.
    static juce::File defaultPresetFolder();
    // Creates folder when it is given and not yet a directory; failure shows at the next save.
    static juce::File ensurePresetFolder (const juce::File& folder);
    // Appends ".twvpreset" to a name that does not end in it (take.xml -> take.xml.twvpreset).
    static juce::File withPresetExtension (const juce::File& file);

    juce::File suggestedSaveFile() const;
    juce::Result savePreset (const juce::File& file);
    juce::Result readPresetFile (const juce::File& file, std::unique_ptr<juce::XmlElement>& document) const;
    juce::Result loadPreset (const juce::File& file);
    bool loadPresetState (std::unique_ptr<juce::XmlElement> document, const juce::String& name);
    void loadPresetFromXml (std::unique_ptr<juce::XmlElement> document);
    void loadDefaultPreset();
    std::unique_ptr<juce::XmlElement> createDefaultPresetData();
    bool hasStateTag (const juce::XmlElement& document) const;

    void setCurrentPresetName (const juce::String& name);
    void storePresetIndexInState (int index);
    void restorePresetDisplayState (int index);
    juce::String getCurrentPresetName() const { return currentName; }
    juce::File getLastUsedFolder() const { return lastUsedFolder; }

    // Factory presets, read from the embedded bank: list order for the names and categories,
    // menu order for stepping.
    void loadFactoryPreset (int index);
    void loadNextPreset();
    void loadPreviousPreset();
    juce::StringArray getFactoryPresetNames() const;
    juce::StringArray getFactoryPresetCategories() const;
    juce::StringArray getCategoryNames() const;
    // The factory indices in menu order: category by category, list order within a category.
    static const std::vector<int>& factoryOrder();
    int getCurrentFactoryPresetIndex() const { return currentFactoryIndex; }

private:
    // Sets "currentPresetIndex" through the host, so automation and the host's display follow.
    void setCurrentPresetIndexParameter (int index);
    int menuPosition (int factoryIndex) const;

    OSTidewendAudioProcessor& processor;
    juce::String currentName { "Default" };
    int currentFactoryIndex = -1;
    juce::File lastUsedFolder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
