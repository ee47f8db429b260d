#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TWVEditor;

namespace twv::harness
{
class TooltipRecorder;

// What the harness writes at each shot: the editor's component tree and every other window on
// the screen (open menus) as JSON, and a picture of the screen with every window at its place.
struct ComponentTree
{
    // The component's class as C++ writes it ("twv::Rack").
    static juce::String className (const juce::Component& component);
    // Whether a class name is `name` itself or ends in "::" + name.
    static bool isClass (const juce::String& written, const juce::String& name);

    // The tree of a component, bounds relative to `root` (the editor, or the screen for null).
    static juce::DynamicObject::Ptr describe (juce::Component& component, juce::Component* root,
                                              const TooltipRecorder* tooltips);

    // The editor's tree with its size, the other windows on the desktop under "windows", and
    // `extra` properties (what the flow recorded) added to the top.
    static juce::var dump (TWVEditor& editor, const TooltipRecorder* tooltips, const juce::NamedValueSet& extra);

    // Every visible window drawn at its place on the screen; the canvas reaches from the
    // screen's corner to the farthest window edge.
    static juce::Image screenPicture();

    // Writes NAME.json and NAME.png into `folder`.
    static bool write (const juce::File& folder, const juce::String& name, const juce::var& tree,
                       const juce::Image& picture);
};
} // namespace twv::harness
