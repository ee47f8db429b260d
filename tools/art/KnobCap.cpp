#include "KnobCap.h"

#include "ArtStyle.h"

namespace twv::art
{
namespace
{
// The skirt at the foot is a little wider than the top face, as on a turned cap.
constexpr float kFootToTopRatio = 1.12f;
// The pointer ends at 0.86 of its length; the top face reaches a little past it.
constexpr float kTopToPointerRatio = 1.0f;
constexpr float kWallStepsPerUnit = 8.0f; // fine enough that the wall shows no steps at 2x
constexpr int kGripCount = 36;

juce::Rectangle<float> disc (juce::Point<float> centre, float radius)
{
    return juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre);
}
} // namespace

CapShape capShapeFor (const Element& e, const Ring& ring)
{
    const auto pointer = pointerGeometryFor (e);
    const auto k = liftFactorFor (pointer.lift);
    const auto topRadius = pointer.length * k * kTopToPointerRatio;
    return { { ring.cx, ring.cy }, topRadius * kFootToTopRatio, toPoint (liftedBy (ring.cx, ring.cy, k)), topRadius };
}

void drawKnobCap (juce::Graphics& g, const CapShape& cap, bool lightCap)
{
    const auto body = lightCap ? colours::lightCap : colours::darkCap;
    const auto height = cap.top.getDistanceFrom (cap.foot) + cap.footRadius * 0.15f;

    juce::Path footprint;
    footprint.addEllipse (disc (cap.foot, cap.footRadius));
    castShadow (g, footprint, { 0.25f * height, 0.7f * height + 1.0f }, 1.6f + 0.6f * height, 0.5f);

    // The wall: discs swept from the foot to the top, darker low down, with grip ridges.
    const auto wallSteps = juce::jmax (1, juce::roundToInt (cap.top.getDistanceFrom (cap.foot) * kWallStepsPerUnit));
    for (int step = 0; step <= wallSteps; ++step)
    {
        const auto t = float (step) / float (wallSteps);
        const auto centre = cap.foot + (cap.top - cap.foot) * t;
        const auto radius = cap.footRadius + (cap.topRadius - cap.footRadius) * t;
        juce::ColourGradient wall (body.brighter (lightCap ? 0.05f : 0.35f), centre.x - radius, centre.y - radius,
                                   body.darker (lightCap ? 0.35f : 0.6f), centre.x + radius * 0.6f,
                                   centre.y + radius, false);
        g.setGradientFill (wall);
        g.fillEllipse (disc (centre, radius));
    }
    const auto gripCentre = cap.foot + (cap.top - cap.foot) * 0.45f;
    const auto gripRadius = (cap.footRadius + cap.topRadius) * 0.5f;
    g.setColour (juce::Colours::black.withAlpha (lightCap ? 0.12f : 0.3f));
    for (int ridge = 0; ridge < kGripCount; ++ridge)
    {
        const auto angle = juce::MathConstants<float>::twoPi * float (ridge) / float (kGripCount);
        const juce::Point<float> direction (std::sin (angle), -std::cos (angle));
        g.drawLine ({ gripCentre + direction * (gripRadius * 0.93f), gripCentre + direction * (gripRadius * 1.02f) },
                    juce::jmax (0.35f, gripRadius * 0.035f));
    }

    // The top face: brushed in rings, lit from the upper left.
    const auto face = disc (cap.top, cap.topRadius);
    juce::ColourGradient faceFill (body.brighter (lightCap ? 0.08f : 0.28f), face.getX(), face.getY(),
                                   body.darker (lightCap ? 0.08f : 0.15f), face.getRight(), face.getBottom(), false);
    g.setGradientFill (faceFill);
    g.fillEllipse (face);
    constexpr int kBrushRings = 6;
    for (int ring = 1; ring <= kBrushRings; ++ring)
    {
        g.setColour ((ring % 2 == 0 ? juce::Colours::white : juce::Colours::black).withAlpha (0.035f));
        g.drawEllipse (disc (cap.top, cap.topRadius * float (ring) / float (kBrushRings + 1)), 0.4f);
    }
    // The chamfer round the top: bright on the upper left, dark on the lower right.
    juce::ColourGradient rim (juce::Colours::white.withAlpha (lightCap ? 0.7f : 0.35f), face.getX(), face.getY(),
                              juce::Colours::black.withAlpha (0.3f), face.getRight(), face.getBottom(), false);
    g.setGradientFill (rim);
    g.drawEllipse (face.reduced (0.3f), juce::jmax (0.5f, cap.topRadius * 0.05f));
}

} // namespace twv::art
