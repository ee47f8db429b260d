/*
 * Sets the panel look's palette for labels and pop-up menus, hides the framework's rotary colours,
 * gives sliders and buttons a pointing-hand cursor, and takes every font from the shared
 * typefaces.
 */
#include "editor/look/LookAndFeel.h"

#include "editor/look/Colours.h"
#include "editor/look/Typefaces.h"

namespace twv
{
LookAndFeel::LookAndFeel()
{
    // The knobs' own arcs are drawn from the layout; the framework's rotary colours stay unseen.
    setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colours::transparentBlack);
    setColour (juce::Slider::rotarySliderFillColourId, juce::Colours::transparentBlack);
    setColour (juce::Label::textColourId, Colours::ink);
    setColour (juce::PopupMenu::backgroundColourId, Colours::plate);
    setColour (juce::PopupMenu::textColourId, Colours::ink);
    // A highlighted menu item inverts the palette, with plate text on an ink background.
    setColour (juce::PopupMenu::highlightedBackgroundColourId, Colours::ink);
    setColour (juce::PopupMenu::highlightedTextColourId, Colours::plate);
    setColour (juce::PopupMenu::headerTextColourId, Colours::inkDim);
}

LookAndFeel::~LookAndFeel() = default;

juce::MouseCursor LookAndFeel::getMouseCursorFor (juce::Component& component)
{
    // Any Slider or Button subclass gets the hand cursor; every other component keeps the
    // framework's choice.
    if (dynamic_cast<juce::Slider*> (&component) != nullptr || dynamic_cast<juce::Button*> (&component) != nullptr)
        return juce::MouseCursor::PointingHandCursor;
    return juce::LookAndFeel_V4::getMouseCursorFor (component);
}

juce::Font LookAndFeel::getLabelFont (juce::Label& label)
{
    // Returns the font already set on the label, so each label keeps its own font instead of the
    // look's default.
    return label.getFont();
}

juce::Font LookAndFeel::font (float height, bool bold)
{
    return Typefaces::shared().font (height, bold);
}
} // namespace twv
