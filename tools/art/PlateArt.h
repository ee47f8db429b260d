#pragma once

#include "CaptionLayout.h"

#include <juce_graphics/juce_graphics.h>

// The panel's background: the plate with everything that does not move (knob caps, fader
// slots, button and rocker bodies, LED sockets, rack cells, glass windows, captions).
namespace twv::art
{
inline constexpr int kBackgroundPixelsPerUnit = 2;

juce::Image drawBackground (const std::vector<Caption>& captions);

} // namespace twv::art
