// Buttons: the caps are part of the background art. A button adds a shade while held, its LED,
// its icon or compare legend, and on the engine switches a picture of the engine. Captions are
// printed on the plate, so buttons draw no text of their own.
#include "editor/look/LookAndFeel.h"

#include "editor/look/Colours.h"
#include "editor/look/Icons.h"
#include "editor/look/ModeArt.h"
#include "editor/look/Placement.h"

namespace twv
{
namespace
{
constexpr float kPressedInset = 3.0f;
constexpr float kPressedAlpha = 0.1f;
constexpr float kPressedCorner = 4.0f;

constexpr int kButtonLed = 0;

// Compare legends: the letters sit left of the LED, "A>B" in the middle of its smaller cap.
constexpr float kCompareLetterX = 11.5f;
constexpr float kCompareLegendDrop = 0.5f;
constexpr float kCompareLetterHeight = 14.0f;
constexpr float kCompareCopyHeight = 11.5f;
constexpr float kLegendBoxPerFontHeight = 1.4f;

constexpr float kEngineTileCorner = 5.0f;
// The 2x picture once the tile is drawn wider than 1.15 times the 1x picture's 52 pixels.
constexpr float kHiResTileWidth = 1.15f * static_cast<float> (kEngineArtWidth);
} // namespace

void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool down)
{
    const auto placement = placementOf (button);
    if (placement.element == nullptr)
        return;

    const auto s = placement.scale;
    if (down)
    {
        g.setColour (juce::Colours::black.withAlpha (kPressedAlpha));
        g.fillRoundedRectangle (placement.bounds.reduced (kPressedInset * s), kPressedCorner * s);
    }

    // Toggles light while on; momentary buttons while held.
    const auto on = button.getToggleState();
    if (on || (down && ! button.getClickingTogglesState()))
        led (g, placement, kButtonLed, juce::String (placement.element->id) == "rackBypass" ? Colours::orange : Colours::red, true);

    icon (g, placement, on);
    engineTile (g, placement);
}

void LookAndFeel::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool)
{
}

juce::String LookAndFeel::compareLegend (const juce::String& id)
{
    if (id == "compareA")
        return "A";
    if (id == "compareB")
        return "B";
    if (id == "compareCopy")
        return "A>B";
    return {};
}

void LookAndFeel::icon (juce::Graphics& g, const Placement& placement, bool)
{
    if (placement.element == nullptr)
        return;

    const auto& element = *placement.element;
    const auto s = placement.scale;
    const auto file = Icons::forElement (element.id);
    if (file.isNotEmpty())
    {
        const auto& outline = Icons::outline (file);
        if (outline.isEmpty())
            return;
        const auto spot = iconSpotFor (element);
        const auto centre = placement.mapRaised ({ spot.centreX, spot.centreY });
        const auto side = spot.size * s;
        g.setColour (Colours::ink);
        g.fillPath (outline, juce::AffineTransform::scale (side / Icons::kViewBox)
                                 .translated (centre.x - side / 2.0f, centre.y - side / 2.0f));
        return;
    }

    const auto legend = compareLegend (element.id);
    if (legend.isEmpty())
        return;

    const auto isCopy = legend == "A>B";
    const auto centreY = static_cast<float> (element.y) + static_cast<float> (element.h) / 2.0f + kCompareLegendDrop;
    const auto centreX = isCopy ? static_cast<float> (element.x) + static_cast<float> (element.w) / 2.0f
                                : static_cast<float> (element.x) + kCompareLetterX;
    const auto centre = placement.mapRaised ({ centreX, centreY });
    const auto fontHeight = (isCopy ? kCompareCopyHeight : kCompareLetterHeight) * s;

    g.setColour (Colours::ink);
    g.setFont (font (fontHeight, true));
    g.drawText (legend,
                juce::Rectangle<float> (static_cast<float> (element.w) * s, kLegendBoxPerFontHeight * fontHeight).withCentre (centre),
                juce::Justification::centred, false);
}

void LookAndFeel::engineTile (juce::Graphics& g, const Placement& placement)
{
    if (placement.element == nullptr)
        return;
    const auto* name = engineArtFor (placement.element->id);
    if (name == nullptr)
        return;

    const auto area = engineTileFor (*placement.element);
    const auto topLeft = placement.mapRaised ({ area.x, area.y });
    const auto bottomRight = placement.mapRaised ({ area.x + area.w, area.y + area.h });
    const juce::Rectangle<float> tile (topLeft, bottomRight);

    const auto physicalWidth = g.getInternalContext().getPhysicalPixelScaleFactor() * tile.getWidth();
    const auto hiRes = physicalWidth > kHiResTileWidth;
    modeart::drawTile (g, modeart::engineImage (name, hiRes), tile, kEngineTileCorner * placement.scale, 1.0f);
}
} // namespace twv
