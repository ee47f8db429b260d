#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace twv
{
// A card over the whole panel that reports a failed preset operation; it stays until a click on
// it, Escape or Return hides it.
class Notice : public juce::Component
{
public:
    Notice();

    // The card's scale for a panel of this width: its natural 1000 units, never below 0.75, so
    // the text stays readable in a small window.
    static float scaleFor (float width) noexcept;

    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void paint (juce::Graphics&) override;

    juce::String title, message;
};
} // namespace twv
