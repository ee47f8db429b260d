/*
 * Builds the panel's tooltip text from the fixed rows in TipTable.h. An id is looked up first in a
 * map built once from the tip rows, then by its ending among the shared rack rows. compose joins
 * the found row's label and text with a last line made of the row's options or the parameter's
 * range. Module cells get their name, the blurb turned into a sentence, and a fixed hint, while
 * the undo and redo lines swap Ctrl for Cmd when asked.
 */
#include "editor/tips/Tips.h"

#include "editor/tips/TipTable.h"

namespace twv::tips
{
namespace
{
// Starts with a full stop because blurbs are stored without one, so this ends the blurb's
// sentence.
const char* const kCellHint =
    ". Click to show its controls in the row below; its light is on while it is changing the sound.";
const char* const kUndoKeys = "Ctrl+Z";
const char* const kRedoKeys = "Ctrl+Shift+Z";
const char* const kRedoOtherKeys = "Ctrl+Y";

juce::String withCommandKey (const juce::String& text, bool commandKeyIsCmd)
{
    // replace changes every "Ctrl", so "Ctrl+Shift+Z or Ctrl+Y" becomes "Cmd+Shift+Z or Cmd+Y".
    return commandKeyIsCmd ? text.replace ("Ctrl", "Cmd") : text;
}
} // namespace

const std::map<juce::String, Tip>& table()
{
    // Built once, on the first call, and kept until exit, so the returned reference and pointers
    // into it stay valid.
    static const auto rows = []
    {
        std::map<juce::String, Tip> map;
        // emplace keeps the first row for a key, so a later duplicate is ignored.
        for (const auto& row : tipRows())
            map.emplace (row.key, row.tip);
        return map;
    }();
    return rows;
}

const Tip* forRackShared (const juce::String& id)
{
    // The first ending that matches in the listed order wins.
    for (const auto& row : sharedRackRows())
        if (id.endsWith (row.key))
            return &row.tip;
    return nullptr;
}

const Tip* find (const juce::String& id)
{
    const auto& rows = table();
    if (const auto row = rows.find (id); row != rows.end())
        return &row->second;
    // An id's own row is preferred, so it overrides the shared rack row.
    return forRackShared (id);
}

juce::String compose (const juce::String& id, const juce::RangedAudioParameter* param, const juce::String& label,
                      const juce::String& extra)
{
    const auto* row = find (id);
    if (row == nullptr)
        return {};

    const auto heading = label.isNotEmpty() ? label : juce::String (row->label);
    auto result = heading + "\n" + row->text;

    juce::String last;
    if (row->options != nullptr)
        last = row->options;
    else if (param != nullptr)
        last = rangeOf (*param);
    if (extra.isNotEmpty())
        last = (last + " " + extra).trim();

    if (last.isNotEmpty())
        result << "\n" << last;
    return result;
}

juce::String moduleBlurb (const juce::String& moduleName)
{
    static const auto blurbs = []
    {
        std::map<juce::String, juce::String> map;
        for (const auto& module : moduleBlurbs())
            map.emplace (module.moduleName, module.blurb);
        return map;
    }();
    if (const auto found = blurbs.find (moduleName); found != blurbs.end())
        return found->second;
    return {};
}

juce::String forModule (const juce::String& moduleName)
{
    const auto blurb = moduleBlurb (moduleName);
    // "adds an echo" becomes "Adds an echo"; an empty blurb leaves the name, a newline and the
    // hint.
    const auto sentence = blurb.substring (0, 1).toUpperCase() + blurb.substring (1);
    return moduleName + "\n" + sentence + kCellHint;
}

juce::String undoShortcut (bool commandKeyIsCmd)
{
    return withCommandKey (juce::String ("Shortcut: ") + kUndoKeys + ".", commandKeyIsCmd);
}

juce::String redoShortcut (bool commandKeyIsCmd)
{
    return withCommandKey (juce::String ("Shortcut: ") + kRedoKeys + " or " + kRedoOtherKeys + ".", commandKeyIsCmd);
}
} // namespace twv::tips
