#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace twv
{
// The header's preset name field: the name, a dim tag after it and a small arrow; a press
// opens the preset menu.
class PresetGlass : public juce::Component, public juce::SettableTooltipClient
{
public:
    static constexpr float kNaturalWidth = 240.0f;

    PresetGlass();

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    std::function<void()> onClick;
    juce::String name, tag;
};
} // namespace twv
