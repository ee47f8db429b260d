#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace twv::harness
{
// Mouse and keyboard input handed to a window's peer, the way the X event loop hands it on:
// the framework's own hit testing, focus, menus and tooltips all see an ordinary user.
struct PeerInput
{
    // The pointer moves onto a point of a component (in its own coordinates), the display's
    // pointer with it: menus, tooltips and the rack's cells read the display's pointer between
    // events.
    static bool moveTo (juce::Component& target, juce::Point<int> local);
    static void warpTo (juce::Component& target, juce::Point<int> local);
    // A press and release there; with `popupButton` the right button.
    static bool press (juce::Component& target, juce::Point<int> local, bool popupButton);
    static bool release (juce::Component& target, juce::Point<int> local);
    // A key, to the component that has the keyboard focus (else to `fallback`'s window).
    static bool key (const juce::KeyPress& key, juce::Component& fallback);
    // "ctrl+z", "escape", "ctrl+shift+z": a key description as the framework writes them.
    static juce::KeyPress parseKey (const juce::String& description);
};
} // namespace twv::harness
