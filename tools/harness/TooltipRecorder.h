#pragma once

#include "editor/look/LookAndFeel.h"

namespace twv::harness
{
// The panel's own look for its tooltip window, which also keeps the text it last drew: the dump
// then says what the tooltip on screen shows, not what it ought to show.
class TooltipRecorder : public twv::LookAndFeel
{
public:
    void drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height) override
    {
        lastDrawn = text;
        twv::LookAndFeel::drawTooltip (g, text, width, height);
    }

    juce::String lastDrawn;
};
} // namespace twv::harness
