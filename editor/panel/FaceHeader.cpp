// The header bar: preset stepping, A/B compare, undo and redo, settings and help, and the
// keyboard shortcuts for undo and redo.

#include "editor/panel/Face.h"

#include "editor/panel/ShortcutKeys.h"
#include "plugin/presets/PresetManager.h"
#include "plugin/state/ABCompare.h"

namespace twv
{
namespace
{
// The product's manual page on the maker's site; the build sets it.
const char* const kManualAddress = TWV_MANUAL_URL;
const juce::Identifier kPresetIndexProperty { "presetIndex" };
const juce::Identifier kPresetNameProperty { "presetName" };
constexpr int kNoPreset = -1;
} // namespace

void Face::buildHeader()
{
    const std::pair<Padded<juce::TextButton>*, const char*> buttons[] = {
        { &presetMenuButton, "presetMenu" }, { &presetPrevButton, "presetPrev" }, { &presetNextButton, "presetNext" },
        { &presetSaveButton, "presetSave" }, { &compareAButton, "compareA" },     { &compareBButton, "compareB" },
        { &compareCopyButton, "compareCopy" }, { &undoButton, "undo" },           { &redoButton, "redo" },
        { &settingsButton, "settings" },     { &helpButton, "help" },
    };
    for (const auto& [button, id] : buttons)
    {
        button->setLookAndFeel (&look);
        button->setComponentID (id);
        addAndMakeVisible (*button);
    }

    compareAButton.onClick = [this] { selectCompare (false); };
    compareBButton.onClick = [this] { selectCompare (true); };
    compareCopyButton.onClick = [this] { copyCompareAToB(); };
    updateCompareKeys();

    presetPrevButton.onClick = [this] { stepPreset (false); };
    presetNextButton.onClick = [this] { stepPreset (true); };
    presetSaveButton.onClick = [this] { savePresetAs(); };
    presetGlass.onClick = [this] { showPresetMenu(); };
    presetMenuButton.onClick = [this] { showPresetFileMenu(); };
    undoButton.onClick = [this] { undoAndRefresh(); };
    redoButton.onClick = [this] { redoAndRefresh(); };
    settingsButton.onClick = [this] { showSettingsMenu(); };
    helpButton.onClick = [this]
    {
        if (launchBrowser)
            launchBrowser (juce::URL (kManualAddress));
    };
}

// An undo step carries the preset name and index the state holds. A state that has never been
// given them (a fresh instance shows "Default" from the preset manager alone) would come back
// from an undo without a name, and the glass would keep the name of the preset that replaced it;
// so the name on show is written into the state first.
void Face::checkpointBeforePresetChange()
{
    if (presets != nullptr && ! apvts.state.hasProperty (kPresetNameProperty))
    {
        apvts.state.setProperty (kPresetNameProperty, presets->getCurrentPresetName(), nullptr);
        apvts.state.setProperty (kPresetIndexProperty, presets->getCurrentFactoryPresetIndex(), nullptr);
    }
    history.checkpoint();
}

void Face::stepPreset (bool forward)
{
    if (presets == nullptr)
        return;
    checkpointBeforePresetChange();
    if (forward)
        presets->loadNextPreset();
    else
        presets->loadPreviousPreset();
    updateScreens();
}

// Undo and redo write back the preset name and index of the step they return to; the preset
// manager keeps its own copy of the name, so it is settled from the state again.
void Face::undoAndRefresh()
{
    history.undo();
    refreshPresetName();
    updateScreens();
}

void Face::redoAndRefresh()
{
    history.redo();
    refreshPresetName();
    updateScreens();
}

void Face::selectCompare (bool toB)
{
    if (abCompare == nullptr)
        return;
    if (toB == abCompare->liveIsB.load())
    {
        updateCompareKeys();
        return;
    }
    checkpointBeforePresetChange();
    abCompare->swap();
    refreshPresetName();
    updateCompareKeys();
    updateScreens();
}

void Face::copyCompareAToB()
{
    if (abCompare == nullptr)
        return;
    checkpointBeforePresetChange();
    abCompare->copyAToB();
    refreshPresetName();
    updateScreens();
}

void Face::updateCompareKeys()
{
    const auto liveIsB = abCompare != nullptr && abCompare->liveIsB.load();
    compareAButton.setToggleState (abCompare != nullptr && ! liveIsB, juce::dontSendNotification);
    compareBButton.setToggleState (liveIsB, juce::dontSendNotification);
}

void Face::refreshPresetName()
{
    if (presets == nullptr)
        return;
    presets->restorePresetDisplayState (
        static_cast<int> (apvts.state.getProperty (kPresetIndexProperty, kNoPreset)));
}

bool Face::keyPressed (const juce::KeyPress& key)
{
    switch (shortcutFor (key))
    {
        case Shortcut::undo:
            undoAndRefresh();
            return true;
        case Shortcut::redo:
            redoAndRefresh();
            return true;
        case Shortcut::none:
            break;
    }
    return false;
}
} // namespace twv
