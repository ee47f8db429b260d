/*
 * Drawing helpers for the art tool. captionFont supplies the embedded DM Sans caption fonts, Grain
 * is a repeatable noise source, and small converters turn frame and layout records into JUCE
 * points and rectangles. The rest paint surface features onto a Graphics: engraved text and lines,
 * recessed wells, raised caps with cast shadows, LED and meter sockets and glass windows. Each
 * painter draws its layers in a fixed order, later fills covering earlier ones, so only slivers of
 * the first layers stay visible as highlights and rims. The same inputs always paint the same
 * pixels.
 */
#include "ArtStyle.h"

#include <BinaryData.h>

namespace twv::art
{
namespace
{
// Finds the font bytes compiled into BinaryData by resource name. A missing resource yields a null
// pointer instead of a typeface.
juce::Typeface::Ptr embeddedTypeface (const char* resource)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource (resource, size);
    return data != nullptr ? juce::Typeface::createSystemTypefaceFor (data, size_t (size)) : nullptr;
}

// The lip under engraved text and lines, as a share of the line's size.
constexpr float kLipOffset = 0.55f;
// engravePath multiplies this by its depth argument, while engraveText uses it as is.
constexpr float kLipAlpha = 0.55f;
} // namespace

// Each typeface is loaded once, on the first call. If one is missing, debug builds stop at the
// assertion and release builds fall back to the default font at the requested height.
juce::Font captionFont (float height, bool bold)
{
    static const auto regular = embeddedTypeface ("DMSansRegular_ttf");
    static const auto heavy = embeddedTypeface ("DMSansBold_ttf");
    const auto& face = bold ? heavy : regular;
    jassert (face != nullptr);
    return face != nullptr ? juce::Font (face).withHeight (height) : juce::Font (height);
}

// A linear congruential step on 32 bits, wrapping on overflow, so a given starting state always
// gives the same sequence. Shifting right by 8 keeps 24 bits, 0 to 16777215. Scaling by 2^-23 and
// subtracting 1 maps them onto [-1, 1). Example from state 0: the new state is 1013904223, the
// shift gives 3960563, and the result is about 0.472 - 1 = -0.528.
float Grain::next()
{
    constexpr std::uint32_t multiplier = 1664525u;
    constexpr std::uint32_t increment = 1013904223u;
    state = state * multiplier + increment;
    constexpr float topBitsScale = 1.0f / 8388608.0f; // 2^23
    return float (state >> 8) * topBitsScale - 1.0f;
}

juce::Point<float> toPoint (FramePoint p) { return { p.x, p.y }; }

juce::Rectangle<float> toRect (const FrameArea& a) { return { a.x, a.y, a.w, a.h }; }

// Element holds whole numbers; they become floats with no offset or scale.
juce::Rectangle<float> rectOf (const Element& e) { return { float (e.x), float (e.y), float (e.w), float (e.h) }; }

// Only the two corners go through raised, so the result is the axis-aligned box spanned by their
// raised positions.
juce::Rectangle<float> raisedRect (juce::Rectangle<float> flat)
{
    const auto topLeft = toPoint (raised (flat.getX(), flat.getY()));
    const auto bottomRight = toPoint (raised (flat.getRight(), flat.getBottom()));
    return { topLeft, bottomRight };
}

// The lip is drawn first, 0.55 px lower in translucent white, and the text then covers it in
// colour, leaving a thin light edge under each glyph. The final false means text too wide for the
// box is not cut off with an ellipsis.
void engraveText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, const juce::Font& font,
                  juce::Justification justification, juce::Colour colour)
{
    g.setFont (font);
    g.setColour (juce::Colours::white.withAlpha (kLipAlpha));
    g.drawText (text, box.translated (0.0f, kLipOffset), justification, false);
    g.setColour (colour);
    g.drawText (text, box, justification, false);
}

// The lip's drop grows with thickness: a thickness of 2 shifts it 0.55 × 2 + 0.2 = 1.3 px down.
// depth scales both layers, so a depth of 0.5 gives a lip alpha of 0.275 and a groove alpha of
// 0.15.
void engravePath (juce::Graphics& g, const juce::Path& path, float thickness, float depth)
{
    const juce::PathStrokeType stroke (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.setColour (juce::Colours::white.withAlpha (kLipAlpha * depth));
    g.strokePath (path, stroke, juce::AffineTransform::translation (0.0f, kLipOffset * thickness + 0.2f));
    g.setColour (juce::Colours::black.withAlpha (0.3f * depth));
    g.strokePath (path, stroke);
}

void castShadow (juce::Graphics& g, const juce::Path& shape, juce::Point<float> offset, float radius, float alpha)
{
    // DropShadow works in whole pixels of the context, so the shape is taken to device space
    // first and the shadow drawn without the frame transform.
    const auto toDevice = g.getInternalContext().getPhysicalPixelScaleFactor();
    juce::Path devicePath (shape);
    devicePath.applyTransform (juce::AffineTransform::scale (toDevice));
    // Radius and offset are rounded in device pixels. At a scale of 2, an offset of {0.6, 1.6}
    // becomes {1, 3} and a radius of 3 becomes 6.
    const juce::DropShadow shadow (juce::Colours::black.withAlpha (alpha), juce::roundToInt (radius * toDevice),
                                   { juce::roundToInt (offset.x * toDevice), juce::roundToInt (offset.y * toDevice) });
    juce::Graphics::ScopedSaveState state (g);
    // The inverse scale cancels the device scale applied to the path, so the shadow lands under
    // the original shape. The saved state restores the transform when the function returns.
    g.addTransform (juce::AffineTransform::scale (1.0f / toDevice));
    shadow.drawForPath (g, devicePath);
}

// A white rim shifted 0.6 down and a dark rim shifted 0.4 up are both drawn 0.3 larger, then
// covered by the fill. That leaves a light lower edge and a dark upper edge around the well.
void recess (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour fill)
{
    g.setColour (juce::Colours::white.withAlpha (0.5f));
    g.fillRoundedRectangle (area.translated (0.0f, 0.6f).expanded (0.3f), corner);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillRoundedRectangle (area.translated (0.0f, -0.4f).expanded (0.3f), corner);
    g.setColour (fill);
    g.fillRoundedRectangle (area, corner);
    // Shade falling from the upper edge into the well.
    const auto shadeDepth = juce::jmin (area.getHeight() * 0.5f, 6.0f);
    juce::ColourGradient shade (juce::Colours::black.withAlpha (0.35f), area.getX(), area.getY(),
                                juce::Colours::transparentBlack, area.getX(), area.getY() + shadeDepth, false);
    g.setGradientFill (shade);
    g.fillRoundedRectangle (area, corner);
}

void raisedCap (juce::Graphics& g, juce::Rectangle<float> flat, float corner, juce::Colour face)
{
    const auto top = raisedRect (flat);
    juce::Path footprint;
    footprint.addRoundedRectangle (flat, corner);
    // The shadow is cast from the flat footprint, not the raised top, so it sits at the cap's
    // base.
    castShadow (g, footprint, { 0.6f, 1.6f }, 3.0f, 0.32f);

    // The side wall between the footprint and the raised top.
    g.setColour (face.darker (0.55f));
    // The union of footprint and top, nudged 0.5 down and darkened, shows as the wall wherever the
    // top does not cover it.
    g.fillRoundedRectangle (flat.getUnion (top).translated (0.0f, 0.5f), corner);

    juce::ColourGradient faceFill (face.brighter (0.12f), top.getX(), top.getY(), face.darker (0.06f), top.getX(),
                                   top.getBottom(), false);
    g.setGradientFill (faceFill);
    g.fillRoundedRectangle (top, corner);

    // Bevel: lit along the top and left, shaded along the bottom and right.
    g.setColour (juce::Colours::white.withAlpha (0.6f));
    g.drawRoundedRectangle (top.reduced (0.5f).translated (-0.15f, -0.15f), corner, 0.6f);
    g.setColour (juce::Colours::black.withAlpha (0.22f));
    g.drawRoundedRectangle (top.reduced (0.5f).translated (0.2f, 0.25f), corner, 0.5f);
    g.setColour (face.brighter (0.05f));
    // The inner face is inset 1.1 px, leaving only the bevel lines visible. Its corner shrinks by
    // 1 and stops at 0 so small corners never go negative.
    g.fillRoundedRectangle (top.reduced (1.1f), juce::jmax (0.0f, corner - 1.0f));
}

// The white disc shifted 0.5 down shows as a lit lower lip. The cup shades from dark at its top to
// lighter at its bottom, like a hollow. The 4.6 px lens and its highlight keep their size whatever
// kLedSocketRadius is.
void ledSocket (juce::Graphics& g, juce::Point<float> centre)
{
    const auto r = kLedSocketRadius;
    g.setColour (juce::Colours::white.withAlpha (0.55f));
    g.fillEllipse (juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (centre.translated (0.0f, 0.5f)));
    juce::ColourGradient cup (juce::Colour (0xFF19191A), centre.x, centre.y - r, juce::Colour (0xFF4A4948), centre.x,
                              centre.y + r, false);
    g.setGradientFill (cup);
    g.fillEllipse (juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (centre));
    // The unlit lens.
    g.setColour (juce::Colour (0xFF3A2A26));
    g.fillEllipse (juce::Rectangle<float> (4.6f, 4.6f).withCentre (centre));
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    g.fillEllipse (juce::Rectangle<float> (1.6f, 1.6f).withCentre (centre.translated (-0.7f, -0.8f)));
}

// A flatter socket than ledSocket: flat fills only, with no lip or gradient.
void meterSocket (juce::Graphics& g, juce::Point<float> centre)
{
    const auto r = kMeterSocketRadius;
    g.setColour (juce::Colour (0xFF242426));
    g.fillEllipse (juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (centre));
    g.setColour (juce::Colour (0xFF34221E));
    g.fillEllipse (juce::Rectangle<float> (4.6f, 4.6f).withCentre (centre));
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.fillEllipse (juce::Rectangle<float> (1.4f, 1.4f).withCentre (centre.translated (-0.6f, -0.7f)));
}

void glassWindow (juce::Graphics& g, juce::Rectangle<float> area, float corner)
{
    // A bezel cut into the plate, then the glass with a faint sheen along its top.
    recess (g, area.expanded (1.5f), corner + 1.5f, colours::plateDark.darker (0.5f));
    g.setColour (colours::glass);
    g.fillRoundedRectangle (area, corner);
    // The sheen fades to nothing over the top 45% of the window.
    juce::ColourGradient sheen (juce::Colours::white.withAlpha (0.05f), area.getX(), area.getY(),
                                juce::Colours::transparentWhite, area.getX(), area.getY() + area.getHeight() * 0.45f,
                                false);
    g.setGradientFill (sheen);
    g.fillRoundedRectangle (area, corner);
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    g.drawRoundedRectangle (area.reduced (0.5f), corner, 0.6f);
}

} // namespace twv::art
