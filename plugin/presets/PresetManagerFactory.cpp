// The factory side of the preset manager: the bank's lists, loading an entry and stepping
// through the entries in menu order.

#include "PresetManager.h"

#include "FactoryPresetData.h"

#include <algorithm>

// An out-of-range index, or an entry whose document is null or has the wrong root, changes
// nothing. On success the name, index, tree property and host parameter are all set to the entry,
// as loadPresetState does with -1.
void PresetManager::loadFactoryPreset (int index)
{
    const auto& book = FactoryPresetData::book();
    if (index < 0 || index >= book.entries.size())
        return;
    const auto& entry = book.entries.getReference (index);

    auto document = FactoryPresetData::stateXml (processor, processor.apvts.state.getType(), entry, nullptr);
    if (document == nullptr || ! hasStateTag (*document))
        return;

    loadPresetFromXml (std::move (document));
    setCurrentPresetName (entry.name);
    currentFactoryIndex = index;
    storePresetIndexInState (index);
    setCurrentPresetIndexParameter (index);
}

const std::vector<int>& PresetManager::factoryOrder()
{
    return FactoryPresetData::book().order;
}

// Linear search of the menu order; -1 when the index is not in it, as after a user preset (index
// -1).
int PresetManager::menuPosition (int factoryIndex) const
{
    const auto& order = FactoryPresetData::book().order;
    const auto found = std::find (order.begin(), order.end(), factoryIndex);
    return found != order.end() ? static_cast<int> (found - order.begin()) : -1;
}

// Wraps at the end: with 5 entries, position 4 goes to 0. With no factory preset current it starts
// at the first menu entry.
void PresetManager::loadNextPreset()
{
    const auto& order = FactoryPresetData::book().order;
    const auto count = static_cast<int> (order.size());
    if (count == 0)
        return;
    const auto position = menuPosition (currentFactoryIndex);
    const auto next = position >= 0 ? (position + 1) % count : 0;
    loadFactoryPreset (order[static_cast<size_t> (next)]);
}

// With 5 entries, position 0 gives (0 - 1 + 5) % 5 = 4; with no factory preset current it starts
// at the last menu entry.
void PresetManager::loadPreviousPreset()
{
    const auto& order = FactoryPresetData::book().order;
    const auto count = static_cast<int> (order.size());
    if (count == 0)
        return;
    const auto position = menuPosition (currentFactoryIndex);
    const auto previous = position >= 0 ? (position - 1 + count) % count : count - 1;
    loadFactoryPreset (order[static_cast<size_t> (previous)]);
}

// In list order, so names[i] and the category at i both belong to factory index i.
juce::StringArray PresetManager::getFactoryPresetNames() const
{
    juce::StringArray names;
    for (const auto& entry : FactoryPresetData::book().entries)
        names.add (entry.name);
    return names;
}

juce::StringArray PresetManager::getFactoryPresetCategories() const
{
    juce::StringArray categories;
    for (const auto& entry : FactoryPresetData::book().entries)
        categories.add (entry.category);
    return categories;
}

juce::StringArray PresetManager::getCategoryNames() const
{
    return FactoryPresetData::book().categories;
}
