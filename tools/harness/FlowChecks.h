#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace twv::harness
{
// The checks a flow makes on what a shot wrote: they read the JSON and PNG files back, so they
// see exactly what the dump and the picture hold.
struct FlowChecks
{
    // A node of a dumped tree: "editor" is the top; "class:Name" the first node whose class ends
    // in Name; "text:T" the first node whose text is T; "menu:T" the item T of an open menu;
    // anything else the first node whose component id or layout id is that name. Searched in
    // the editor's tree first, then in the other windows. A void var when there is none.
    static juce::var findNode (const juce::var& tree, const juce::String& target);

    // A value as a flow writes it: "@target.property" is that property of a node of the same
    // tree, anything else is the text itself.
    static juce::var resolve (const juce::var& tree, const juce::String& value);

    // Compares as text ("==", "!=", "contains", "starts", "ends") or as numbers ("<", "<=", ">",
    // ">=").
    // Empty when it holds, else what was found.
    static juce::String compare (const juce::var& found, const juce::String& op, const juce::var& wanted);

    // The colour of a pixel matched against "#RRGGBB" within a tolerance per channel; "!="
    // asks that it does not match. Empty when it holds, else the colour found.
    static juce::String comparePixel (const juce::Image& picture, juce::Point<int> at, const juce::String& op,
                                      const juce::String& colour, int tolerance);
};
} // namespace twv::harness
