/*
 * Paints a glass readout as up to three strips stacked from the top: title, value and an optional
 * subtext. Every inset, height and font is multiplied by the component's width over its design
 * width.
 */
#include "editor/widgets/GlassText.h"

#include "editor/look/Colours.h"
#include "editor/look/LookAndFeel.h"

#include <algorithm>

namespace twv
{
namespace
{
constexpr float kGlassInsetX = 8.0f;
constexpr float kGlassInsetY = 6.0f;
constexpr float kGlassTitleHeight = 11.0f;
constexpr float kGlassTitleFont = 8.5f;
constexpr float kValueHeight = 19.0f;
constexpr float kGlassValueFont = 15.0f;
constexpr float kSubtextHeight = 13.0f;
constexpr float kSubtextFont = 9.0f;

// Takes the next strip of at most `height` off the top of the area.
juce::Rectangle<float> nextStrip (juce::Rectangle<float>& area, float height)
{
    // Never asks for more than remains, so once the area is used up, later strips are zero high.
    return area.removeFromTop (std::min (area.getHeight(), height));
}
} // namespace

GlassText::GlassText (const juce::String& titleText) : title (titleText)
{
    // Clicks pass through to whatever lies beneath.
    setInterceptsMouseClicks (false, false);
}

void GlassText::paint (juce::Graphics& g)
{
    // A design width of zero or less falls back to 1. A width of 300 over 200 gives s = 1.5 and a
    // 12.75 title font.
    const auto s = designWidth > 0.0f ? static_cast<float> (getWidth()) / designWidth : 1.0f;
    auto area = getLocalBounds().toFloat().reduced (kGlassInsetX * s, kGlassInsetY * s);

    g.setColour (Colours::orange);
    g.setFont (LookAndFeel::font (kGlassTitleFont * s, false));
    // The title is not shortened with an ellipsis; the value and subtext are.
    g.drawText (title, nextStrip (area, kGlassTitleHeight * s), juce::Justification::topLeft, false);

    g.setColour (Colours::screenText);
    g.setFont (LookAndFeel::font (kGlassValueFont * s, false));
    g.drawText (value, nextStrip (area, kValueHeight * s), juce::Justification::centredLeft, true);

    if (subtext.isNotEmpty())
    {
        g.setColour (Colours::screenDim);
        g.setFont (LookAndFeel::font (kSubtextFont * s, false));
        g.drawText (subtext, nextStrip (area, kSubtextHeight * s), juce::Justification::centredLeft, true);
    }
}
} // namespace twv
