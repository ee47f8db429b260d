#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The pictures of the rack modules and the three engines, stored in the program at 1x and 2x.
namespace twv::modeart
{
// The 2x or 1x picture of the named module or engine ("gate", "pump", "buffer"); a null image
// when the program carries no such picture.
juce::Image decode (const juce::String& name, bool hiRes);

// An engine picture, decoded once per process and kept; a missing one is kept as a null image.
const juce::Image& engineImage (const juce::String& name, bool hiRes);

// The image stretched into a rounded tile at the given opacity, with a faint light edge.
// Draws nothing for a null image, an empty area or an opacity of 0 or less.
void drawTile (juce::Graphics&, const juce::Image&, juce::Rectangle<float> area, float cornerRadius, float opacity);
} // namespace twv::modeart
