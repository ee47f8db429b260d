// Faders: the slot is part of the background art; the fader draws only its thumb picture, and
// its drag travel is exactly the drawn slot.
#include "editor/look/LookAndFeel.h"

#include "editor/look/Placement.h"

namespace twv
{
namespace
{
// The slot in component pixels; a placed fader without a layout row uses its whole placement.
juce::Rectangle<float> trackOf (const Placement& placement)
{
    if (placement.element == nullptr)
        return placement.bounds;
    const auto& element = *placement.element;
    // The track rows are in panel coordinates. The slot's offset from the element's origin is
    // scaled into component pixels: a track at x 110 on an element at x 100, at scale 2, starts 20
    // pixels right of bounds.getX().
    const auto track = faderTrackFor (element);
    const auto s = placement.scale;
    return { placement.bounds.getX() + (track.x - static_cast<float> (element.x)) * s,
             placement.bounds.getY() + (track.y - static_cast<float> (element.y)) * s, track.w * s, track.h * s };
}
} // namespace

void LookAndFeel::drawLinearSlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                    juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto placement = placementOf (slider);
    // Only the thumb picture is drawn, so a fader without an overlay shows nothing over the
    // background art.
    if (placement.overlay == nullptr)
        return;

    const auto image = render::imageOf (*placement.overlay);
    if (! image.isValid())
        return;

    const auto s = placement.scale;
    const auto track = trackOf (placement);
    const auto proportion = static_cast<float> (slider.valueToProportionOfLength (slider.getValue()));
    // At proportion 0 the thumb's centre sits on the track's bottom, and at 1 on its top. On a
    // 100-pixel track at 0.25 the centre is 25 pixels up; subtracting half the thumb size gives
    // its top-left.
    const juce::Point<float> thumbOrigin (track.getCentreX() - kFaderThumbWidth / 2.0f * s,
                                          track.getBottom() - proportion * track.getHeight() - kFaderThumbHeight / 2.0f * s);
    const auto& overlay = *placement.overlay;
    // The overlay's rectangle is offset from the thumb's origin, so the picture may extend beyond
    // the thumb box.
    g.drawImage (image, juce::Rectangle<float> (thumbOrigin.x + overlay.x * s, thumbOrigin.y + overlay.y * s,
                                                overlay.w * s, overlay.h * s));
}

juce::Slider::SliderLayout LookAndFeel::getSliderLayout (juce::Slider& slider)
{
    // Rotary knobs, and sliders with no placement id, keep the framework's layout.
    if (slider.isRotary() || ! slider.getProperties().contains (PlacementProperty::id))
        return juce::LookAndFeel_V4::getSliderLayout (slider);

    const auto track = trackOf (placementOf (slider));
    juce::Slider::SliderLayout layout;
    // Using the rounded slot as sliderBounds makes the mouse travel cover the same span the thumb
    // is drawn along in drawLinearSlider.
    layout.sliderBounds = juce::Rectangle<int>::leftTopRightBottom (juce::roundToInt (track.getX()), juce::roundToInt (track.getY()),
                                                                    juce::roundToInt (track.getRight()),
                                                                    juce::roundToInt (track.getBottom()));
    return layout;
}
} // namespace twv
