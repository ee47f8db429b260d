// The header's settings menu: window sizes, MIDI and rack hints, clearing the MIDI mappings, the
// editor's own items and the version line.

#include "editor/panel/Face.h"

#include "plugin/MidiLearnManager.h"

#include <array>
#include <cmath>

namespace twv
{
namespace
{
constexpr std::array<int, 5> kWindowSizePercents { 75, 100, 125, 150, 200 };
// A size item is ticked when the window is this close to it, in percent.
constexpr float kSizeTickTolerancePercent = 3.0f;
constexpr float kDesignWidth = 1000.0f;
constexpr float kPercent = 100.0f;
const char* const kVersionLine = "tidewend, version " JucePlugin_VersionString;
} // namespace

juce::PopupMenu Face::buildSettingsMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&look);

    juce::PopupMenu sizes;
    sizes.setLookAndFeel (&look);
    const auto presentPercent = static_cast<float> (getWidth()) / kDesignWidth * kPercent;
    for (const auto percent : kWindowSizePercents)
        sizes.addItem (kWindowSizeItemBase + percent, juce::String (percent) + " %", onWindowScale != nullptr,
                       std::abs (presentPercent - static_cast<float> (percent)) < kSizeTickTolerancePercent);
    menu.addSubMenu ("window size", sizes);

    menu.addSectionHeader ("midi");
    menu.addItem (learnHintItem, "right-click a control to learn it", false);
    menu.addItem (clearMidiMappingsItem, "clear all midi mappings", midiLearn != nullptr);
    menu.addSectionHeader ("rack");
    menu.addItem (sweepHintItem, "alt-drag a knob to set its sweep", false);
    if (onExtraSettingsItems)
    {
        menu.addSeparator();
        onExtraSettingsItems (menu);
    }
    menu.addSeparator();
    menu.addItem (versionItem, kVersionLine, false);
    return menu;
}

void Face::showSettingsMenu()
{
    showMenu (buildSettingsMenu(), settingsButton, [] (Face& face, int id) { face.settingsMenuPicked (id); });
}

void Face::settingsMenuPicked (int id)
{
    if (id == clearMidiMappingsItem)
    {
        if (midiLearn != nullptr)
            midiLearn->clearAllMappings();
        return;
    }
    if (id > kWindowSizeItemBase && onWindowScale)
        onWindowScale (static_cast<float> (id - kWindowSizeItemBase) / kPercent);
}
} // namespace twv
