/*
 * Draws the screen's length readout scaled from kNaturalWidth. A small orange title sits at the
 * top, with the value in large type on the left below it. The unit and mode, joined by three
 * spaces, follow in dim small type just after the value. The readout takes no clicks, so they
 * reach whatever lies beneath.
 */
#include "editor/widgets/Readout.h"

#include "editor/look/Colours.h"
#include "editor/look/LookAndFeel.h"

#include <algorithm>

namespace twv
{
namespace
{
// Sizes in units of the natural width.
constexpr float kTextWidth = 360.0f;
constexpr float kReadoutTitleHeight = 11.0f;
constexpr float kReadoutTitleFont = 8.5f;
constexpr float kReadoutValueFont = 30.0f;
constexpr float kSmallFont = 11.0f;
constexpr float kSmallGap = 6.0f;
constexpr float kSmallDrop = 12.0f; // the small text sits lower than the value's middle

const juce::String title { "length" };
const juce::String unitModeGap { "   " };
} // namespace

Readout::Readout()
{
    setInterceptsMouseClicks (false, false);
}

void Readout::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto s = bounds.getWidth() / kNaturalWidth;
    const auto x = bounds.getX();
    const auto y = bounds.getY();
    const auto h = bounds.getHeight();
    const auto textWidth = std::min (bounds.getWidth(), kTextWidth * s);
    // The title band is capped at the component's height, so h - top cannot go negative.
    const auto top = std::min (h, kReadoutTitleHeight * s);

    g.setColour (Colours::orange);
    g.setFont (LookAndFeel::font (kReadoutTitleFont * s, false));
    g.drawText (title, juce::Rectangle<float> (x, y, textWidth, top), juce::Justification::topLeft, false);

    const auto valueFont = LookAndFeel::font (kReadoutValueFont * s, false);
    const auto valueWidth = valueFont.getStringWidthFloat (value);
    g.setColour (Colours::screenText);
    g.setFont (valueFont);
    // The value's box is its measured width plus two pixels so it is not cut, and the small text
    // is placed from that same width. With s = 1 and a value 100 wide, the unit starts 106 in and
    // 12 below the top of the value band.
    g.drawText (value, juce::Rectangle<float> (x, y + top, std::max (valueWidth + 2.0f, 0.0f), h - top),
                juce::Justification::centredLeft, true);

    g.setColour (Colours::screenDim);
    g.setFont (LookAndFeel::font (kSmallFont * s, false));
    g.drawText (unit + unitModeGap + mode,
                juce::Rectangle<float> (x + kSmallGap * s + valueWidth, y + top + kSmallDrop * s,
                                        std::max (textWidth - kSmallGap * s - valueWidth, 0.0f),
                                        std::max (h - top - kSmallDrop * s, 0.0f)),
                juce::Justification::centredLeft, false);
}
} // namespace twv
