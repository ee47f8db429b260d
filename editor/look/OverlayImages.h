#pragma once

#include "editor/LayoutTables.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The overlay pictures drawn over the background art (fader thumbs, the rack row's knob caps):
// each layout rectangle of an overlay with the bytes of its embedded picture.
namespace twv::render
{
struct Entry
{
    const char* id;
    const void* data; // null when the program does not carry the picture
    int size;
    float x, y, w, h; // panel units, from the element's corner (knobs) or the thumb origin (faders)
};

// One entry per overlay rectangle, in table order; made once, on first use, from any thread.
const std::array<Entry, kOverlayRects.size()>& entries();

// The entry of that element id, or null.
const Entry* find (const juce::String& id);

// The entry's picture, decoded once through the framework's image cache; null when missing.
juce::Image imageOf (const Entry&);
} // namespace twv::render

namespace twv
{
// The knob ring of that element id, or null.
const Ring* ringFor (const juce::String& id);
} // namespace twv
