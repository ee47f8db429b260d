#pragma once

#include "editor/look/Placement.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

namespace twv
{
// A control whose component reaches beyond the part it draws (so a large overlay is not cut
// off), but which answers clicks only on that part: a click in the margin goes to whatever lies
// beneath it.
//
// A pop-up-menu click belongs to the panel, which opens the control's MIDI menu from its mouse
// listener; the control itself ignores such a click and the drag and release that follow, so a
// right-click never toggles a button, moves a knob or opens a host gesture.
template <typename ComponentType>
class Padded : public ComponentType
{
public:
    using ComponentType::ComponentType;

    // The placement bounds: left and top edges inside, right and bottom edges outside.
    bool hitTest (int x, int y) override
    {
        return placementOf (*this).bounds.contains (static_cast<float> (x), static_cast<float> (y));
    }

    void mouseDown (const juce::MouseEvent& event) override
    {
        swallowingPopupClick = event.mods.isPopupMenu();
        if (! swallowingPopupClick)
            ComponentType::mouseDown (event);
    }

    void mouseDrag (const juce::MouseEvent& event) override
    {
        if (! swallowingPopupClick)
            ComponentType::mouseDrag (event);
    }

    void mouseUp (const juce::MouseEvent& event) override
    {
        if (! std::exchange (swallowingPopupClick, false))
            ComponentType::mouseUp (event);
    }

    void mouseDoubleClick (const juce::MouseEvent& event) override
    {
        if (! event.mods.isPopupMenu())
            ComponentType::mouseDoubleClick (event);
    }

protected:
    // True from the press of a pop-up-menu click until its release.
    bool isSwallowingPopupClick() const noexcept { return swallowingPopupClick; }

private:
    bool swallowingPopupClick = false;
};
} // namespace twv
