#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace twv
{
// A titled glass readout: an orange title, a value and an optional dim line below it. The panel
// writes the texts and repaints it when they change.
class GlassText : public juce::Component
{
public:
    // The width a glass is built with, until the panel's layout gives its own.
    static constexpr float kDefaultDesignWidth = 200.0f;

    explicit GlassText (const juce::String& titleText);

    void paint (juce::Graphics&) override;

    // The glass's width at the panel's natural size; drawing scales from it.
    float designWidth = kDefaultDesignWidth;
    juce::String title, value, subtext;
};
} // namespace twv
