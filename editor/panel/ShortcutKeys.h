#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace twv
{
// The panel's keyboard shortcuts: command + Z undoes, command + Shift + Z and command + Y redo
// (command is Cmd on macOS, Ctrl elsewhere); nothing with Alt held.
enum class Shortcut
{
    none,
    undo,
    redo
};

// Matched by key code, never by the typed character: with Ctrl held, X11 delivers a control
// character (0x1A for Ctrl+Z) as the text, which names no letter.
Shortcut shortcutFor (const juce::KeyPress& key);
} // namespace twv
