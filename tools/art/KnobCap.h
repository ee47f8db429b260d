#pragma once

#include "editor/LayoutTables.h"

#include <juce_graphics/juce_graphics.h>

// A knob cap as the viewer sees it: its foot on the plate at the ring centre, its top face
// lifted as far as the pointer the look draws on it, so the pointer lies on the cap.
namespace twv::art
{
struct CapShape
{
    juce::Point<float> foot;
    float footRadius;
    juce::Point<float> top;
    float topRadius;
};

// The cap of a knob row with its ring.
CapShape capShapeFor (const Element& e, const Ring& ring);

void drawKnobCap (juce::Graphics& g, const CapShape& cap, bool lightCap);

} // namespace twv::art
