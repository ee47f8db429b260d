#pragma once

#include "editor/LayoutTables.h"

#include <juce_graphics/juce_graphics.h>

// The pictures drawn over the background: fader thumbs and the rack row's knob caps, each
// twice its table rectangle's size in pixels.
namespace twv::art
{
juce::Image drawOverlay (const OverlayRect& overlay);
}
