/*
 * Finds embedded JPEG pictures by name and size, decodes them and draws them as rounded tiles.
 * decode builds the resource identifier and decodes again on each call; engineImage puts a map
 * cache in front of decode; drawTile clips to a rounded rectangle, draws the image at the
 * requested opacity and then strokes a faint white edge.
 */
#include "editor/look/ModeArt.h"

#include "editor/look/EmbeddedResource.h"

#include <map>

namespace twv::modeart
{
namespace
{
// The tile's edge: a one-pixel white line, a tenth as opaque as the picture.
constexpr float kEdgeAlphaPerOpacity = 0.1f;
constexpr float kEdgeThickness = 1.0f;

// For example "gate" with hiRes true gives "ma_gate_2x_jpg".
juce::String identifierOf (const juce::String& name, bool hiRes)
{
    return "ma_" + name + (hiRes ? "_2x_jpg" : "_1x_jpg");
}
} // namespace

juce::Image decode (const juce::String& name, bool hiRes)
{
    const auto resource = EmbeddedResource::named (identifierOf (name, hiRes));
    if (! resource.exists())
        return {};
    return juce::ImageFileFormat::loadFrom (resource.data, static_cast<size_t> (resource.size));
}

const juce::Image& engineImage (const juce::String& name, bool hiRes)
{
    // Message thread only; grows by at most the three engine pictures at two sizes.
    static std::map<juce::String, juce::Image> cache;
    const auto identifier = identifierOf (name, hiRes);
    auto found = cache.find (identifier);
    if (found == cache.end())
        found = cache.emplace (identifier, decode (name, hiRes)).first;
    return found->second;
}

void drawTile (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area, float cornerRadius, float opacity)
{
    if (! image.isValid() || area.getWidth() <= 0.0f || area.getHeight() <= 0.0f || opacity <= 0.0f)
        return;

    juce::Graphics::ScopedSaveState saved (g);
    juce::Path rounded;
    rounded.addRoundedRectangle (area, cornerRadius);
    g.reduceClipRegion (rounded);
    g.setOpacity (opacity);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (image, area);

    // Opacity goes back to 1 so only the colour's alpha sets the edge: a tile at opacity 0.8 gets
    // an edge alpha of 0.08.
    g.setOpacity (1.0f);
    g.setColour (juce::Colours::white.withAlpha (opacity * kEdgeAlphaPerOpacity));
    g.drawRoundedRectangle (area.getX() + 0.5f, area.getY() + 0.5f, juce::jmax (0.0f, area.getWidth() - 1.0f),
                            juce::jmax (0.0f, area.getHeight() - 1.0f), cornerRadius, kEdgeThickness);
}
} // namespace twv::modeart
