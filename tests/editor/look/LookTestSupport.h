#pragma once

#include "support/JuceSupport.h"

#include "editor/look/Colours.h"
#include "editor/look/LookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace twv::test
{
// A look whose menu metrics do not follow any window: the panel would set menuScale per menu.
struct FixedLook : LookAndFeel
{
    explicit FixedLook (float scale = 1.0f) { menuScale = scale; }
};

// Pixels painted onto a transparent image, read back as colours.
struct Canvas
{
    juce::Image image;

    Canvas (int width, int height)
        : image (juce::Image::ARGB, width, height, true)
    {
    }

    juce::Colour at (int x, int y) const { return image.getPixelAt (x, y); }
    // The pixel that holds the point.
    juce::Colour at (juce::Point<float> p) const { return at (static_cast<int> (std::floor (p.x)), static_cast<int> (std::floor (p.y))); }

    // The smallest rectangle holding every pixel that is at least this opaque; empty when none.
    juce::Rectangle<int> opaqueBounds (juce::uint8 minimumAlpha = 1) const
    {
        juce::Rectangle<int> found;
        bool any = false;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (at (x, y).getAlpha() >= minimumAlpha)
                {
                    const juce::Rectangle<int> pixel (x, y, 1, 1);
                    found = any ? found.getUnion (pixel) : pixel;
                    any = true;
                }
        return found;
    }

    // The total coverage of a row segment, in pixels: how wide a drawn line is where it crosses it.
    float coverageAlongRow (int y, int fromX, int toX) const
    {
        float total = 0.0f;
        for (int x = juce::jmax (0, fromX); x < juce::jmin (image.getWidth(), toX); ++x)
            total += at (x, y).getFloatAlpha();
        return total;
    }

    int countOpaque (juce::uint8 minimumAlpha = 1) const
    {
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                count += at (x, y).getAlpha() >= minimumAlpha ? 1 : 0;
        return count;
    }
};

// The colours are compared channel by channel with room for the blending of edges.
inline ::testing::AssertionResult closeTo (juce::Colour actual, juce::Colour expected, int tolerance = 3)
{
    const auto near = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };
    if (near (actual.getAlpha(), expected.getAlpha()) && near (actual.getRed(), expected.getRed())
        && near (actual.getGreen(), expected.getGreen()) && near (actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour " << actual.toDisplayString (true) << " is not near "
                                         << expected.toDisplayString (true);
}

// Pictures of painted controls for a person to look at: under the build folder, kept between runs,
// enlarged on a plate-grey ground so the transparent parts show.
inline void saveForViewing (const juce::Image& painted, const juce::String& name, int zoom = 3)
{
    juce::Image image (juce::Image::RGB, painted.getWidth() * zoom, painted.getHeight() * zoom, false);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xFF8E8E8C));
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.drawImageTransformed (painted, juce::AffineTransform::scale (static_cast<float> (zoom)));
    }
    const auto folder = juce::File (TWV_BINARY_DIR).getChildFile ("look-pictures");
    folder.createDirectory();
    auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream stream (file);
    if (stream.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, stream);
}
} // namespace twv::test
