// Knobs: the background art shows the caps; the knob draws what moves over them. The value arc
// and the sweep arc follow the cap's ring, the pointer sits on top of the cap and so is drawn in
// perspective, and the rack row's knobs carry an engraved ring, a cap overlay and a legend.
#include "editor/look/LookAndFeel.h"

#include "editor/look/Colours.h"
#include "editor/look/Placement.h"

namespace twv
{
namespace
{
constexpr float kEngraveShadowAlpha = 0.22f;
constexpr float kEngraveShadowThickness = 1.2f;
constexpr float kEngraveShadowMinThickness = 1.0f;
constexpr float kEngraveLightAlpha = 0.28f;
constexpr float kEngraveLightDrop = 0.6f;      // units below the shadow
constexpr float kEngraveLightThickness = 0.6f;

constexpr float kLegendFontHeight = 9.0f;
constexpr float kLegendX = 6.0f;
constexpr float kLegendY = 5.0f;
constexpr float kLegendBoxHeight = 12.6f;      // 1.4 times the legend's font height

// The sweep target must be visibly apart from the knob before its arc shows.
constexpr float kSweepMinDistance = 0.004f;
// Knob positions are single-precision proportions; a sweep set 0.004 from the knob must not
// show because of the last bit of rounding.
constexpr double kProportionRounding = 1.0e-6;
constexpr float kSweepRadiusBeyondRing = 4.5f;
constexpr float kSweepThickness = 2.2f;
constexpr float kSweepMinThickness = 1.5f;
constexpr float kSweepDotDiameter = 4.5f;
constexpr float kSweepDotMinDiameter = 3.0f;

constexpr float kValueArcMinPosition = 0.001f;
constexpr float kValueArcThickness = 2.0f;
constexpr float kValueArcMinThickness = 1.5f;

// The pointer runs from 30 % to 86 % of its length out from the cap's centre.
constexpr float kPointerStart = 0.3f;
constexpr float kPointerEnd = 0.86f;
constexpr float kPointerThicknessPerLength = 0.13f;
constexpr float kPointerMinThickness = 1.4f;
constexpr float kPointerMaxThickness = 3.2f;
const juce::Colour kPointerOnDarkCap { 0xFFF2F1ED };

juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
{
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

void strokeArc (juce::Graphics& g, juce::Point<float> centre, float radius, float from, float to, float thickness)
{
    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, from, to, true);
    g.strokePath (arc, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void drawEngravedRing (juce::Graphics& g, juce::Point<float> centre, float radius, float s)
{
    const auto circle = juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre);
    g.setColour (juce::Colours::black.withAlpha (kEngraveShadowAlpha));
    g.drawEllipse (circle, juce::jmax (kEngraveShadowThickness * s, kEngraveShadowMinThickness));
    g.setColour (juce::Colours::white.withAlpha (kEngraveLightAlpha));
    g.drawEllipse (circle.translated (0.0f, kEngraveLightDrop * s), kEngraveLightThickness * s);
}

void drawOverlay (juce::Graphics& g, const Placement& placement)
{
    const auto& overlay = *placement.overlay;
    const auto image = render::imageOf (overlay);
    if (! image.isValid())
        return;
    const auto s = placement.scale;
    g.drawImage (image, juce::Rectangle<float> (placement.bounds.getX() + overlay.x * s, placement.bounds.getY() + overlay.y * s,
                                                overlay.w * s, overlay.h * s));
}
} // namespace

void LookAndFeel::drawRotarySlider (juce::Graphics& g, int, int, int, int, float position, float startAngle,
                                    float endAngle, juce::Slider& slider)
{
    const auto placement = placementOf (slider);
    if (placement.element == nullptr)
        return;

    const auto& element = *placement.element;
    const auto s = placement.scale;
    const auto* ring = ringFor (element.id);
    const auto isRackKnob = element.kind == ElementKind::rackKnob;
    const auto centre = ring != nullptr ? placement.map ({ ring->cx, ring->cy }) : juce::Point<float>();
    const auto angleOf = [startAngle, endAngle] (float proportion) { return startAngle + proportion * (endAngle - startAngle); };

    if (isRackKnob && ring != nullptr)
        drawEngravedRing (g, centre, ring->r * s, s);

    g.setOpacity (1.0f);
    if (placement.overlay != nullptr)
        drawOverlay (g, placement);

    const auto legend = slider.getProperties()[PlacementProperty::legend].toString();
    if (legend.isNotEmpty())
    {
        g.setColour (Colours::ink);
        g.setFont (font (kLegendFontHeight * s, false));
        g.drawText (legend, juce::Rectangle<float> (placement.bounds.getX() + kLegendX * s, placement.bounds.getY() + kLegendY * s,
                                                    placement.bounds.getWidth(), kLegendBoxHeight * s),
                    juce::Justification::topLeft, false);
    }

    if (ring == nullptr)
        return;

    const auto* sweepProperty = slider.getProperties().getVarPointer (PlacementProperty::sweep);
    if (sweepProperty != nullptr)
    {
        const auto sweep = static_cast<float> (static_cast<double> (*sweepProperty));
        if (std::abs (static_cast<double> (sweep) - static_cast<double> (position)) > kSweepMinDistance + kProportionRounding)
        {
            const auto radius = (ring->r + kSweepRadiusBeyondRing) * s;
            const auto sweepAngle = angleOf (sweep);
            const auto knobAngle = angleOf (position);
            g.setColour (Colours::orange);
            strokeArc (g, centre, radius, juce::jmin (sweepAngle, knobAngle), juce::jmax (sweepAngle, knobAngle),
                       juce::jmax (kSweepThickness * s, kSweepMinThickness));
            const auto dotDiameter = juce::jmax (kSweepDotDiameter * s, kSweepDotMinDiameter);
            g.fillEllipse (juce::Rectangle<float> (dotDiameter, dotDiameter).withCentre (onCircle (centre, radius, sweepAngle)));
        }
    }

    if (position > kValueArcMinPosition)
    {
        g.setColour (Colours::ink);
        strokeArc (g, centre, ring->r * s, startAngle, angleOf (position), juce::jmax (kValueArcThickness * s, kValueArcMinThickness));
    }

    // A rack knob's pointer belongs to its cap picture, which hides with the knob.
    if (isRackKnob && placement.overlay != nullptr && ! slider.isVisible())
        return;
    pointer (g, placement, *ring, angleOf (position));
}

void LookAndFeel::pointer (juce::Graphics& g, const Placement& placement, const Ring& ring, float angle)
{
    if (placement.element == nullptr)
        return;

    const auto& element = *placement.element;
    const auto geometry = pointerGeometryFor (element);
    const auto lift = liftFactorFor (geometry.lift);
    const auto centre = placement.map (liftedBy (ring.cx, ring.cy, lift));
    const auto length = lift * geometry.length * placement.scale;

    g.setColour (hasLightCap (element.id) ? Colours::ink : kPointerOnDarkCap);
    g.drawLine (juce::Line<float> (onCircle (centre, kPointerStart * length, angle), onCircle (centre, kPointerEnd * length, angle)),
                juce::jlimit (kPointerMinThickness, kPointerMaxThickness, kPointerThicknessPerLength * length));
}
} // namespace twv
