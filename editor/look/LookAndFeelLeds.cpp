// LEDs: a soft glow around a bright core with a small highlight, at the LED table's point of the
// element, raised on the caps of buttons and rockers.
#include "editor/look/LookAndFeel.h"

#include "editor/look/Placement.h"

namespace twv
{
namespace
{
constexpr float kGlowDiameter = 14.0f;
constexpr float kGlowAlpha = 0.45f;
constexpr float kCoreDiameter = 4.6f;
constexpr float kHighlightDiameter = 1.8f;
constexpr float kLedHighlightAlpha = 0.55f;

juce::Rectangle<float> disc (juce::Point<float> centre, float diameter)
{
    return juce::Rectangle<float> (diameter, diameter).withCentre (centre);
}
} // namespace

void LookAndFeel::led (juce::Graphics& g, const Placement& placement, int index, juce::Colour colour, bool raised)
{
    if (placement.element == nullptr)
        return;
    const auto* row = findLed (placement.element->id, index);
    if (row == nullptr)
        return;

    const auto s = placement.scale;
    const auto centre = raised ? placement.mapRaised ({ row->x, row->y }) : placement.map ({ row->x, row->y });

    const auto glowRadius = kGlowDiameter / 2.0f * s;
    g.setGradientFill (juce::ColourGradient (colour.withAlpha (kGlowAlpha), centre, colour.withAlpha (0.0f),
                                             centre.translated (glowRadius, 0.0f), true));
    g.fillEllipse (disc (centre, kGlowDiameter * s));

    g.setColour (colour);
    g.fillEllipse (disc (centre, kCoreDiameter * s));
    g.setColour (juce::Colours::white.withAlpha (kLedHighlightAlpha));
    g.fillEllipse (disc (centre, kHighlightDiameter * s));
}
} // namespace twv
