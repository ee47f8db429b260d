/*
 * Maps a key press to undo or redo: command must be held and Alt not, then the lower-cased key
 * code picks Z (Shift turns it into redo) or an unshifted Y.
 */
#include "editor/panel/ShortcutKeys.h"

namespace twv
{
Shortcut shortcutFor (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (! mods.isCommandDown() || mods.isAltDown())
        return Shortcut::none;

    const auto letter = juce::CharacterFunctions::toLowerCase (static_cast<juce::juce_wchar> (key.getKeyCode()));
    const auto shift = mods.isShiftDown();
    if (letter == 'z')
        return shift ? Shortcut::redo : Shortcut::undo;
    if (letter == 'y' && ! shift)
        return Shortcut::redo;
    return Shortcut::none;
}
} // namespace twv
