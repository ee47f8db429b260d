#pragma once

#include <juce_graphics/juce_graphics.h>

// The mode-art pictures: one small scene per rack module and per reverse engine, drawn as a
// trace on glass. Each is drawn afresh at the pixel size asked for, never scaled.
namespace twv::art
{
// pixelsPerUnit 1 gives the 1x picture, 2 the 2x one. A name that is not a mode-art name gives
// a null image.
juce::Image drawModeArt (const juce::String& name, int pixelsPerUnit);
}
