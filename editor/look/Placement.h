#pragma once

#include "editor/LayoutTables.h"
#include "editor/look/OverlayImages.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace twv
{
// The component properties through which the panel tells each control where it is drawn.
namespace PlacementProperty
{
inline constexpr const char* id = "twvid";         // the control's layout row
inline constexpr const char* scale = "twvscale";   // pixels per panel unit
inline constexpr const char* pad = "twvpadPx";     // pixels the component reaches beyond its row
inline constexpr const char* legend = "twvlegend"; // the rack knob's short legend
inline constexpr const char* sweep = "twvsweep";   // where the knob's follow sweep reaches, 0..1
} // namespace PlacementProperty

// Where a control is drawn, read afresh from its properties for every paint.
struct Placement
{
    juce::Rectangle<float> bounds;        // the element's rectangle inside the component
    float scale = 1.0f;                   // pixels per panel unit
    const Element* element = nullptr;     // the layout row, or null
    const render::Entry* overlay = nullptr; // the overlay picture's entry, or null

    // A panel point inside the component. Needs an element.
    juce::Point<float> map (FramePoint panel) const;

    // A point 1.2 units above the plate, as the viewer above the panel's centre sees it.
    juce::Point<float> mapRaised (FramePoint panel) const;
};

Placement placementOf (const juce::Component&);
} // namespace twv
