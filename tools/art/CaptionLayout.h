#pragma once

#include "editor/LayoutTables.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Where every caption of the plate is engraved, and the check that none of them runs into a
// knob ring, an LED, a value label, an icon or a glass window.
namespace twv::art
{
struct Caption
{
    const Element* element;
    juce::String text;
    juce::Font font;
    juce::Rectangle<float> box; // as drawn: on a raised part, already raised
    juce::Justification justification;
};

// Every row with a caption flag, in table order.
std::vector<Caption> layoutCaptions();

// One line per collision, naming the caption's element and what it runs into; empty when the
// plate is clean.
juce::StringArray findCaptionCollisions (const std::vector<Caption>& captions);

// Whether an element's top stands above the plate (buttons, rockers, rack cells).
bool isRaised (const Element& e);

} // namespace twv::art
