// Tooltips: a title line in bold over a regular body, in a light box with an orange bar on its
// left edge, opened beside the mouse on the side with more room. Tooltips keep their size when
// the window is scaled.
#include "editor/look/LookAndFeel.h"

#include "editor/look/Colours.h"

namespace twv
{
namespace
{
constexpr float kTitleHeight = 13.0f;
constexpr float kBodyHeight = 12.5f;
constexpr float kLineSpacing = 1.5f;
constexpr float kMaxTextWidth = 300.0f;

// The box around the text: 12 pixels each side, 8 above and below.
constexpr int kPadX = 12;
constexpr int kPadY = 8;

// Where the box opens relative to the mouse: right and below by default, clear of the cursor.
constexpr int kRightOfMouse = 24;
constexpr int kBelowMouse = 6;
constexpr int kLeftOfMouse = 36;
constexpr int kAboveMouse = 22;

constexpr float kBarX = 1.0f;
constexpr float kBarWidth = 2.5f;
} // namespace

juce::TextLayout LookAndFeel::tipLayout (const juce::String& text)
{
    const auto newline = text.indexOfChar ('\n');
    const auto head = newline < 0 ? text : text.substring (0, newline);
    const auto rest = newline < 0 ? juce::String() : text.substring (newline + 1);

    juce::AttributedString styled;
    styled.setJustification (juce::Justification::topLeft);
    styled.setLineSpacing (kLineSpacing);
    if (rest.isNotEmpty())
    {
        styled.append (head + "\n", font (kTitleHeight, true), Colours::ink);
        styled.append (rest, font (kBodyHeight, false), Colours::ink);
    }
    else
    {
        styled.append (text, font (kTitleHeight, false), Colours::ink);
    }

    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (styled, kMaxTextWidth);
    return layout;
}

juce::Rectangle<int> LookAndFeel::tipBoxFor (juce::Point<int> textSize, juce::Point<int> pos,
                                             juce::Rectangle<int> area)
{
    const auto x = pos.x > area.getX() + area.getWidth() / 2 ? pos.x - textSize.x - kLeftOfMouse
                                                             : pos.x + kRightOfMouse;
    const auto y = pos.y > area.getY() + area.getHeight() / 2 ? pos.y - textSize.y - kAboveMouse
                                                              : pos.y + kBelowMouse;
    const auto w = juce::jmin (textSize.x + 2 * kPadX, area.getWidth());
    const auto h = juce::jmin (textSize.y + 2 * kPadY, area.getHeight());

    return { juce::jlimit (area.getX(), area.getX() + juce::jmax (0, area.getWidth() - w), x),
             juce::jlimit (area.getY(), area.getY() + juce::jmax (0, area.getHeight() - h), y), w, h };
}

juce::Rectangle<int> LookAndFeel::getTooltipBounds (const juce::String& text, juce::Point<int> screenPos,
                                                    juce::Rectangle<int> parentArea)
{
    const auto layout = tipLayout (text);
    const juce::Point<int> textSize (static_cast<int> (std::ceil (layout.getWidth())),
                                     static_cast<int> (std::ceil (layout.getHeight())));
    return tipBoxFor (textSize, screenPos, parentArea);
}

void LookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const juce::Rectangle<float> box (0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height));
    g.setColour (tipFill);
    g.fillRect (box);
    g.setColour (tipEdge);
    g.drawRect (box, 1.0f);

    g.setColour (Colours::orange);
    g.fillRect (juce::Rectangle<float> (kBarX, 1.0f, kBarWidth, juce::jmax (0.0f, box.getHeight() - 2.0f)));

    tipLayout (text).draw (g, juce::Rectangle<float> (static_cast<float> (kPadX), static_cast<float> (kPadY),
                                                      juce::jmax (0.0f, box.getWidth() - 2.0f * kPadX),
                                                      juce::jmax (0.0f, box.getHeight() - 2.0f * kPadY)));
}
} // namespace twv
