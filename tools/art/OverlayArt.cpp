#include "OverlayArt.h"

#include "ArtStyle.h"
#include "KnobCap.h"

namespace twv::art
{
namespace
{
// How far the thumb's top stands above its slot (units): it throws a longer shadow than a cap.
constexpr float kThumbHeightAbovePlate = 4.0f;
constexpr float kThumbCorner = 2.0f;
constexpr int kThumbGrooves = 3;

void drawFaderThumb (juce::Graphics& g)
{
    const juce::Rectangle<float> body (0.0f, 0.0f, kFaderThumbWidth, kFaderThumbHeight);
    juce::Path footprint;
    footprint.addRoundedRectangle (body, kThumbCorner);
    castShadow (g, footprint, { 1.2f, 0.7f * kThumbHeightAbovePlate + 1.0f }, 3.5f, 0.55f);

    // Wall, then the top face lifted a little up and to the left of the foot.
    g.setColour (juce::Colour (0xFF1C1C1D));
    g.fillRoundedRectangle (body, kThumbCorner);
    const auto top = body.reduced (1.0f).translated (-0.3f, -0.9f);
    juce::ColourGradient face (juce::Colour (0xFF56565A), top.getX(), top.getY(), juce::Colour (0xFF2E2E31),
                               top.getX(), top.getBottom(), false);
    g.setGradientFill (face);
    g.fillRoundedRectangle (top, kThumbCorner);
    g.setColour (juce::Colours::white.withAlpha (0.22f));
    g.drawRoundedRectangle (top.reduced (0.25f), kThumbCorner, 0.5f);

    // Grip grooves either side of the white index line.
    const auto centreY = top.getCentreY();
    for (int groove = 1; groove <= kThumbGrooves; ++groove)
        for (const float side : { -1.0f, 1.0f })
        {
            const auto y = centreY + side * 1.5f * float (groove);
            g.setColour (juce::Colours::black.withAlpha (0.45f));
            g.drawLine (top.getX() + 1.5f, y, top.getRight() - 1.5f, y, 0.5f);
            g.setColour (juce::Colours::white.withAlpha (0.08f));
            g.drawLine (top.getX() + 1.5f, y + 0.5f, top.getRight() - 1.5f, y + 0.5f, 0.4f);
        }
    g.setColour (juce::Colour (0xFFF2F1ED));
    g.fillRect (juce::Rectangle<float> (top.getX() + 1.0f, centreY - 0.6f, top.getWidth() - 2.0f, 1.2f));
}
} // namespace

juce::Image drawOverlay (const OverlayRect& overlay)
{
    const auto width = juce::roundToInt (overlay.w * float (kOverlayPixelsPerUnit));
    const auto height = juce::roundToInt (overlay.h * float (kOverlayPixelsPerUnit));
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (float (kOverlayPixelsPerUnit)));

    const auto* element = findElement (overlay.id);
    if (element == nullptr)
        return image;
    if (element->kind == ElementKind::fader)
    {
        // Thumb origin at (0, 0).
        g.addTransform (juce::AffineTransform::translation (-overlay.x, -overlay.y));
        drawFaderThumb (g);
    }
    else if (const auto* ring = findRing (overlay.id))
    {
        // Frame coordinates, so the cap lands on its ring centre.
        g.addTransform (juce::AffineTransform::translation (-(float (element->x) + overlay.x),
                                                            -(float (element->y) + overlay.y)));
        drawKnobCap (g, capShapeFor (*element, *ring), false);
    }
    return image;
}

} // namespace twv::art
