#pragma once

#include "editor/tips/RangeText.h"

#include <map>

// The panel's help: one row of help per header button, engine control and rack knob, rows shared
// by the same-named controls of every rack module, a line on each module, and the composition of
// a tooltip from a row and the parameter behind it.
namespace twv::tips
{
// One row of help.
struct Tip
{
    const char* label;    // the tooltip's first line: "threshold", "daw sync"
    const char* text;     // one or two sentences of help
    const char* options;  // null, or a line that takes the place of the parameter's range line
};

// Every row, by element or parameter id; built on first use and kept.
const std::map<juce::String, Tip>& table();

// The row every rack module shares for an id ending in "Follow", "Mix", "Input" or "Output".
const Tip* forRackShared (const juce::String& id);

// The row of an id: its own, else the shared rack row, else none.
const Tip* find (const juce::String& id);

// The tooltip for an id: the label (the row's own when `label` is empty), the row's text, and the
// row's options or the parameter's range with `extra` after it. Empty when the id has no row.
juce::String compose (const juce::String& id, const juce::RangedAudioParameter* param, const juce::String& label,
                      const juce::String& extra);

// A rack module's one-line description by its display name; empty for a name that has none.
juce::String moduleBlurb (const juce::String& moduleName);

// The tooltip of a rack module's cell.
juce::String forModule (const juce::String& moduleName);

// The undo and redo buttons' shortcut lines: Cmd on macOS, Ctrl everywhere else, as the panel's
// keyboard handler takes them.
#if JUCE_MAC
inline constexpr bool kCommandKeyIsCmd = true;
#else
inline constexpr bool kCommandKeyIsCmd = false;
#endif
juce::String undoShortcut (bool commandKeyIsCmd = kCommandKeyIsCmd);
juce::String redoShortcut (bool commandKeyIsCmd = kCommandKeyIsCmd);
} // namespace twv::tips
