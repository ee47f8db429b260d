// The factory side of the preset manager: the bank's lists, loading an entry and stepping
// through the entries in menu order.

#include "PresetManager.h"

#include "FactoryPresetData.h"

// Copies each entry's name and category in bank order, so a factory index means the same entry
// here and in the bank. categoryOrder holds factory indices in menu order.
void PresetManager::initializeFactoryPresets()
{
    const auto& book = FactoryPresetData::book();
    factoryPresets.clear();
    for (const auto& entry : book.entries)
        factoryPresets.push_back ({ entry.name, entry.category });
    categoryOrder = book.order;
}

void PresetManager::loadFactoryPreset (int index)
{
    // An out-of-range index changes nothing. The bank is checked again because factoryPresets is a
    // copy taken at initialisation.
    if (index < 0 || index >= static_cast<int> (factoryPresets.size()))
        return;

    const auto& book = FactoryPresetData::book();
    if (index >= book.entries.size())
        return;
    const auto& entry = book.entries.getReference (index);

    auto document = FactoryPresetData::stateXml (processor, processor.apvts.state.getType(), entry, nullptr);
    // If the document cannot be built or lacks the state tag, the current preset, name and index
    // all stay as they were.
    if (document == nullptr || ! hasStateTag (*document))
        return;

    // Name, current index, stored index and index parameter are updated only after the state has
    // loaded.
    loadPresetFromXml (std::move (document));
    setCurrentPresetName (entry.name);
    currentFactoryIndex = index;
    storePresetIndexInState (index);
    setCurrentPresetIndexParameter (index);
}

// Searches linearly and returns -1 when the factory index does not appear in the menu order.
int PresetManager::menuPosition (int factoryIndex) const
{
    for (size_t position = 0; position < categoryOrder.size(); ++position)
        if (categoryOrder[position] == factoryIndex)
            return static_cast<int> (position);
    return -1;
}

void PresetManager::loadNextPreset()
{
    const auto count = static_cast<int> (categoryOrder.size());
    if (count == 0)
        return;
    const auto position = menuPosition (currentFactoryIndex);
    // Wraps at the end: with 5 entries, position 4 goes to 0. An index missing from the menu
    // starts from the first entry.
    const auto next = position >= 0 ? (position + 1) % count : 0;
    loadFactoryPreset (categoryOrder[static_cast<size_t> (next)]);
}

void PresetManager::loadPreviousPreset()
{
    const auto count = static_cast<int> (categoryOrder.size());
    if (count == 0)
        return;
    const auto position = menuPosition (currentFactoryIndex);
    // Position 0 of 5 gives (0 - 1 + 5) % 5 = 4. An index missing from the menu starts from the
    // last entry.
    const auto previous = position >= 0 ? (position - 1 + count) % count : count - 1;
    loadFactoryPreset (categoryOrder[static_cast<size_t> (previous)]);
}

// Matches getFactoryPresetCategories position for position: the same position in both arrays is
// the same factory index.
juce::StringArray PresetManager::getFactoryPresetNames() const
{
    juce::StringArray names;
    for (const auto& preset : factoryPresets)
        names.add (preset.name);
    return names;
}

juce::StringArray PresetManager::getFactoryPresetCategories() const
{
    juce::StringArray categories;
    for (const auto& preset : factoryPresets)
        categories.add (preset.category);
    return categories;
}

juce::StringArray PresetManager::getCategoryNames() const
{
    return FactoryPresetData::book().categories;
}
