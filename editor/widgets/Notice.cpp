/*
 * Paints a card over a translucent veil covering the whole component. The card shows a title
 * beside an orange bar, up to three lines of message and a right-aligned hint. All sizes come from
 * one scale taken from the component's width. Releasing the mouse anywhere on it, or pressing
 * Escape or Return, hides it. The panel fills in title and message.
 */
#include "editor/widgets/Notice.h"

#include "editor/look/Colours.h"
#include "editor/look/LookAndFeel.h"

#include <algorithm>

namespace twv
{
namespace
{
constexpr float kNaturalWidth = 1000.0f;
constexpr float kMinScale = 0.75f;

// A partly transparent colour, so the panel shows dimmed beneath the card.
const juce::Colour veil { 0x9A2A2A2A };
const juce::Colour cardFace { 0xFFD3D3D1 };
const juce::Colour cardEdge { 0xFF9C9C9A };
constexpr float kShadowAlpha = 0.25f;

constexpr float kCardWidth = 460.0f;
constexpr float kCardHeight = 168.0f;
constexpr float kCorner = 6.0f;
constexpr float kShadowDrop = 3.0f;
constexpr float kNoticeInsetX = 24.0f;
constexpr float kNoticeInsetY = 20.0f;
constexpr float kBarTop = 3.0f;
constexpr float kNoticeBarWidth = 4.0f;
constexpr float kBarHeight = 18.0f;
constexpr float kTitleIndent = 14.0f;
constexpr float kNoticeTitleHeight = 24.0f;
constexpr float kNoticeTitleFont = 17.0f;
constexpr float kMessageTop = 34.0f;
constexpr float kMessageHeight = 76.0f;
constexpr float kMessageFont = 14.0f;
constexpr int kMessageLines = 3;
constexpr float kHintTop = 110.0f;
constexpr float kHintHeight = 18.0f;
constexpr float kHintFont = 12.0f;

const juce::String hint { "click to close" };
} // namespace

Notice::Notice()
{
    setComponentID ("notice");
    // Needed for keyPressed to receive Escape and Return.
    setWantsKeyboardFocus (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

float Notice::scaleFor (float width) noexcept
{
    // A width of 1500 gives 1.5, and 600 gives 0.6, which is raised to 0.75.
    return std::max (width / kNaturalWidth, kMinScale);
}

void Notice::mouseUp (const juce::MouseEvent&)
{
    // A release on the veil outside the card also hides it.
    setVisible (false);
}

bool Notice::keyPressed (const juce::KeyPress& key)
{
    // Other keys return false and pass on to the parent.
    if (key != juce::KeyPress::escapeKey && key != juce::KeyPress::returnKey)
        return false;
    setVisible (false);
    return true;
}

void Notice::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto s = scaleFor (bounds.getWidth());

    g.fillAll (veil);

    // The card is centred at its scaled size: 345 by 126 at scale 0.75.
    const auto card = juce::Rectangle<float> (kCardWidth * s, kCardHeight * s).withCentre (bounds.getCentre());
    g.setColour (juce::Colours::black.withAlpha (kShadowAlpha));
    // The shadow is the card itself moved down 3 units, painted before the face.
    g.fillRoundedRectangle (card.translated (0.0f, kShadowDrop * s), kCorner * s);
    g.setColour (cardFace);
    g.fillRoundedRectangle (card, kCorner * s);
    g.setColour (cardEdge);
    // The half-pixel inset and the 1-unit shrink keep the one-pixel outline inside the card's
    // edge.
    g.drawRoundedRectangle (card.getX() + 0.5f, card.getY() + 0.5f, card.getWidth() - 1.0f, card.getHeight() - 1.0f,
                            kCorner * s, 1.0f);

    // The inner area is 412 by 128 units; the strips below are placed from its top.
    const auto inner = card.reduced (kNoticeInsetX * s, kNoticeInsetY * s);
    g.setColour (Colours::orange);
    g.fillRect (juce::Rectangle<float> (inner.getX(), inner.getY() + kBarTop * s, kNoticeBarWidth * s, kBarHeight * s));

    g.setColour (Colours::ink);
    g.setFont (LookAndFeel::font (kNoticeTitleFont * s, true));
    // Float rectangles are rounded to whole edges for drawFittedText, which fits the title on one
    // line.
    g.drawFittedText (title,
                      juce::Rectangle<float> (inner.getX() + kTitleIndent * s, inner.getY(),
                                              inner.getWidth() - kTitleIndent * s, kNoticeTitleHeight * s)
                          .toNearestIntEdges(),
                      juce::Justification::centredLeft, 1);

    g.setFont (LookAndFeel::font (kMessageFont * s, false));
    // The message strip runs from 34 to 110 units down, and longer text is fitted into three
    // lines.
    g.drawFittedText (message,
                      juce::Rectangle<float> (inner.getX(), inner.getY() + kMessageTop * s, inner.getWidth(),
                                              kMessageHeight * s)
                          .toNearestIntEdges(),
                      juce::Justification::topLeft, kMessageLines);

    g.setColour (Colours::inkDim);
    g.setFont (LookAndFeel::font (kHintFont * s, false));
    // The hint's strip starts at 110, where the message ends, and its 18 units end at the inner
    // area's 128-unit bottom.
    g.drawFittedText (hint,
                      juce::Rectangle<float> (inner.getX(), inner.getY() + kHintTop * s, inner.getWidth(),
                                              kHintHeight * s)
                          .toNearestIntEdges(),
                      juce::Justification::centredRight, 1);
}
} // namespace twv
