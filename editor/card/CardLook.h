#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace twv
{
// The look of the update card: the panel's palette and DM Sans, and two kinds of text button
// chosen by the button's component id: "primary", the action the card proposes, in orange with
// white text; any other id plain, in the button colour with ink text.
class CardLook : public juce::LookAndFeel_V4
{
public:
    CardLook();
    ~CardLook() override;

    // DM Sans of the same height and weight for a font that asks for the default sans-serif
    // typeface; the framework's choice for any other.
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;
    juce::MouseCursor getMouseCursorFor (juce::Component&) override;
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    static constexpr const char* kPrimaryId = "primary";

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CardLook)
};
} // namespace twv
