#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's palette and the separator of composed readouts. Every drawing of the panel, its
// menus, tooltips and the update card takes its colours from here.
namespace twv
{
namespace Colours
{
inline const juce::Colour plate { 0xFFB9B9B9 };      // menu background, highlighted menu text, panel fill
inline const juce::Colour ink { 0xFF2A2A2A };        // panel text, icons, legends, value arcs, menu text
inline const juce::Colour inkDim { 0xFF55534F };     // menu section headers, value labels, dimmed text
inline const juce::Colour glass { 0xFF0F0F10 };      // background of the glass displays
inline const juce::Colour screenText { 0xFFE9E8E4 }; // bright text on the glass displays
inline const juce::Colour screenDim { 0xFF7C7B77 };  // dim text on the glass displays
inline const juce::Colour screenGrid { 0xFF2A2A2C }; // grid lines on the glass displays
inline const juce::Colour orange { 0xFFFF5A1F };     // sweep arcs, tooltip bar, bypass LED, middle meter LEDs
inline const juce::Colour red { 0xFFFF3B1F };        // button and rocker LEDs, top meter LEDs
inline const juce::Colour ledGreen { 0xFF3EE87A };   // lower meter LEDs
inline const juce::Colour accent = red;              // the timeline's freeze frame
} // namespace Colours

// Placed between the items of a readout: a middle dot with a blank on each side.
inline const juce::String dot = juce::String::fromUTF8 (" \xc2\xb7 ");
} // namespace twv
