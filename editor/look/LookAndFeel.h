#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace twv
{
struct Placement;
struct Ring;

// The look of the main panel. The panel sets it on every control, on its tooltip window and on
// each of its pop-up menus. Controls draw only what moves (arcs, pointers, thumbs, LEDs, icons)
// over the panel's background art, placed from the layout tables through the properties the
// panel writes on each component; a component without a layout row draws nothing.
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    LookAndFeel();
    ~LookAndFeel() override;

    juce::MouseCursor getMouseCursorFor (juce::Component&) override;

    // Buttons: a shade while held, an LED, an icon or compare legend and an engine picture.
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    // Pop-up menus, every metric multiplied by menuScale.
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area,
                                     const juce::String& name) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardHeight,
                                    int& idealWidth, int& idealHeight) override;
    int getPopupMenuBorderSize() override;

    juce::Font getLabelFont (juce::Label&) override;

    // Knobs and faders, all geometry taken from the slider's placement.
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                           juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    juce::Rectangle<int> getTooltipBounds (const juce::String& text, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    // A font of the editor's typefaces (DM Sans regular or bold), made once per process.
    static juce::Font font (float height, bool bold);

    // The tooltip text laid out: a bold title and a regular body when the text holds a newline.
    static juce::TextLayout tipLayout (const juce::String& text);

    // Where a tooltip box of the given text size opens for the mouse at pos, inside area.
    static juce::Rectangle<int> tipBoxFor (juce::Point<int> textSize, juce::Point<int> pos,
                                           juce::Rectangle<int> area);

    // An LED of the placed element: the first LED-table row for its id and index; none, nothing.
    static void led (juce::Graphics&, const Placement&, int index, juce::Colour colour, bool raised);

    // A knob's pointer at angle a (clockwise from twelve o'clock), seen from above the panel.
    static void pointer (juce::Graphics&, const Placement&, const Ring&, float angle);

    // A button's icon, or its compare legend when it has no icon.
    static void icon (juce::Graphics&, const Placement&, bool on);

    // "A", "B" or "A>B" for the compare buttons; empty for any other element.
    static juce::String compareLegend (const juce::String& id);

    // The picture of an engine on its switch ("bufOn", "rdlyOn", "rvbOn").
    static void engineTile (juce::Graphics&, const Placement&);

    // The tooltip's background and its one-pixel border.
    juce::Colour tipFill { 0xFFD3D3D1 };
    juce::Colour tipEdge { 0xFF9C9C9A };

    // Multiplies every pop-up menu metric; the panel sets it before it shows one of its menus.
    float menuScale = 1.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel)
};
} // namespace twv
