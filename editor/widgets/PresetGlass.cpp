/*
 * Draws the preset field as one strip scaled from kNaturalWidth: the name at the left, the tag in
 * dim type right after it, and a down-pointing chevron at the right end. A press of any button
 * calls onClick when it is set. Setting name or tag does not repaint the field by itself.
 */
#include "editor/widgets/PresetGlass.h"

#include "editor/look/Colours.h"
#include "editor/look/LookAndFeel.h"

#include <algorithm>

namespace twv
{
namespace
{
constexpr float kSideInset = 8.0f;
constexpr float kChevronBox = 12.0f;
constexpr float kChevronHalfWidth = 4.0f;
constexpr float kChevronHalfHeight = 2.0f;
constexpr float kChevronStroke = 1.4f;
constexpr float kNameFont = 12.5f;
constexpr float kTagFont = 8.5f;
constexpr float kTagRoom = 40.0f; // what a long name always leaves for the tag
constexpr float kTagGap = 8.0f;
constexpr float kTagDrop = 0.5f;
} // namespace

PresetGlass::PresetGlass()
{
    setComponentID ("presetName");
    getProperties().set ("ostClickable", true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void PresetGlass::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

void PresetGlass::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    // A field 480 wide gives s = 2, which doubles every inset, font size and stroke.
    const auto s = bounds.getWidth() / kNaturalWidth;
    const auto y = bounds.getY();
    const auto h = bounds.getHeight();
    const auto stripX = bounds.getX() + kSideInset * s;
    // Clamped so that a field narrower than both insets gets an empty strip instead of a negative
    // one.
    const auto stripWidth = std::max (bounds.getWidth() - 2.0f * kSideInset * s, 0.0f);
    const auto cy = y + h / 2.0f;

    const auto chevronWidth = std::min (stripWidth, kChevronBox * s);
    const auto cx = stripX + stripWidth - chevronWidth / 2.0f;
    juce::Path chevron;
    // The points run top-left, bottom-middle, top-right; since y grows downwards, the V points
    // down.
    chevron.startNewSubPath (cx - kChevronHalfWidth * s, cy - kChevronHalfHeight * s);
    chevron.lineTo (cx, cy + kChevronHalfHeight * s);
    chevron.lineTo (cx + kChevronHalfWidth * s, cy - kChevronHalfHeight * s);
    g.setColour (Colours::screenText);
    g.strokePath (chevron, juce::PathStrokeType (kChevronStroke * s, juce::PathStrokeType::curved,
                                                 juce::PathStrokeType::rounded));

    const auto available = stripWidth - chevronWidth;
    const auto nameFont = LookAndFeel::font (kNameFont * s, false);
    // The name gets its measured width plus two pixels, capped so that kTagRoom times s is left
    // for the tag. At width 240 the strip is 224 and available is 212, so a longer name is cut
    // with an ellipsis at 172.
    const auto nameWidth = std::min (available - kTagRoom * s, nameFont.getStringWidthFloat (name) + 2.0f);
    g.setFont (nameFont);
    g.drawText (name, juce::Rectangle<float> (stripX, y, std::max (nameWidth, 0.0f), h),
                juce::Justification::centredLeft, true);

    g.setColour (Colours::screenDim);
    g.setFont (LookAndFeel::font (kTagFont * s, false));
    // The tag starts kTagGap times s after the name's box and takes whatever is left before the
    // chevron, down to zero width.
    g.drawText (tag,
                juce::Rectangle<float> (stripX + nameWidth + kTagGap * s, y + kTagDrop * s,
                                        std::max (available - nameWidth - kTagGap * s, 0.0f), h),
                juce::Justification::centredLeft, true);
}
} // namespace twv
