#pragma once

#include "LookTestSupport.h"

#include "editor/LayoutTables.h"

namespace twv::test
{
constexpr float kTravelStart = 1.2f * juce::MathConstants<float>::pi;
constexpr float kTravelEnd = 2.8f * juce::MathConstants<float>::pi;

// A plain parent holding one control placed by hand the way the panel places it: the three
// placement properties set, and bounds that reach pad pixels beyond the element's rectangle.
template <typename Control>
struct Placed
{
    juce::Component parent;
    Control control;
    FixedLook look;
    const Element* element;
    float scale;
    int pad;

    Placed (const char* id, float windowScale, int padPixels = 0)
        : element (findElement (id)), scale (windowScale), pad (padPixels)
    {
        ensureJuce();
        parent.setSize (1200, 1100);
        control.setLookAndFeel (&look);
        control.getProperties().set ("twvid", id);
        control.getProperties().set ("twvscale", windowScale);
        control.getProperties().set ("twvpadPx", padPixels);
        if constexpr (std::is_base_of_v<juce::Slider, Control>)
        {
            // As the panel makes them: faders vertical, every other slider a knob.
            const auto isFader = element != nullptr && element->kind == ElementKind::fader;
            control.setSliderStyle (isFader ? juce::Slider::LinearVertical : juce::Slider::RotaryVerticalDrag);
            control.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            control.setRotaryParameters (kTravelStart, kTravelEnd, true);
            control.setRange (0.0, 1.0);
        }
        const auto w = element != nullptr ? element->w : 68;
        const auto h = element != nullptr ? element->h : 68;
        control.setBounds (0, 0, juce::roundToInt (static_cast<float> (w) * windowScale) + 2 * padPixels,
                           juce::roundToInt (static_cast<float> (h) * windowScale) + 2 * padPixels);
        parent.addAndMakeVisible (control);
    }

    ~Placed() { control.setLookAndFeel (nullptr); }

    // A panel point in the control's pixels.
    juce::Point<float> map (float x, float y) const
    {
        return { (x - static_cast<float> (element->x)) * scale + static_cast<float> (pad),
                 (y - static_cast<float> (element->y)) * scale + static_cast<float> (pad) };
    }

    // A point 1.2 units above the plate, seen from 520 units above the panel's centre (500, 481).
    juce::Point<float> mapRaised (float x, float y) const
    {
        constexpr float lift = 520.0f / 518.8f;
        return map ((x - 500.0f) * lift + 500.0f, (y - 481.0f) * lift + 481.0f);
    }

    // The control painted on a transparent image with pixelScale physical pixels per pixel.
    Canvas paint (float pixelScale = 1.0f)
    {
        Canvas canvas (juce::roundToInt (static_cast<float> (control.getWidth()) * pixelScale),
                       juce::roundToInt (static_cast<float> (control.getHeight()) * pixelScale));
        juce::Graphics g (canvas.image);
        g.addTransform (juce::AffineTransform::scale (pixelScale));
        control.paintEntireComponent (g, true);
        return canvas;
    }
};

// What a painted pixel shows, told apart by colour.
inline bool isInk (juce::Colour c)
{
    return c.getAlpha() > 100 && c.getBrightness() < 0.3f;
}

inline bool isOrange (juce::Colour c)
{
    return c.getAlpha() > 100 && c.getRed() > 200 && c.getGreen() < 140 && c.getBlue() < 90;
}

inline bool isLightPointer (juce::Colour c)
{
    return c.getAlpha() > 100 && c.getBrightness() > 0.85f && c.getSaturation() < 0.1f;
}

inline juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
{
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}
} // namespace twv::test
