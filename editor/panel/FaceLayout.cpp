// Layout and painting: every rectangle of the 1000 x 962 design frame scaled by the panel's
// width over 1000, with the placement properties the look draws each control from.

#include "editor/panel/Face.h"

#include "editor/look/Colours.h"
#include "editor/look/OverlayImages.h"
#include "editor/look/Placement.h"

#include <algorithm>
#include <cmath>

namespace twv
{
namespace
{
// A value label sits in the strip along the bottom of its element's box.
constexpr float kValueLabelHeight = 13.5f;
// The font height is given in design pixels and is scaled in resized.
constexpr float kValueLabelFontHeight = 10.0f;
// Faders' thumbs move; their overlay is checked at both ends of the travel.
constexpr float kTopOfTravel = 1.0f;
// These are the travel fractions passed to faderThumbOrigin: 1 is the top and 0 the bottom.
constexpr float kBottomOfTravel = 0.0f;

juce::Rectangle<int> widgetRect (const char* id)
{
    for (const auto& rect : kWidgetRects)
        if (std::string_view (rect.id) == id)
            return { rect.x, rect.y, rect.w, rect.h };
    // An unknown id asserts in debug builds and gives an empty rectangle, so the widget sits at
    // 0,0 with no size.
    jassertfalse;
    return {};
}

juce::Rectangle<int> frameOf (const Element& element)
{
    return { element.x, element.y, element.w, element.h };
}
} // namespace

// std::nearbyint follows the current floating-point rounding mode, which rounds halves to even by
// default.
int Face::scaled (float value, float scale)
{
    // Halves go to the even neighbour: at 0.75, 34.5 -> 34 and 85.5 -> 86.
    return static_cast<int> (std::nearbyint (value * scale));
}

juce::Rectangle<int> Face::scaled (juce::Rectangle<int> frame, float scale)
{
    // Each field is scaled on its own, so the right edge can drift. At 0.5, x 3 and width 3 both
    // give 2, putting the right edge at 4, while the frame's right edge of 6 scales to 3.
    return { scaled (static_cast<float> (frame.getX()), scale), scaled (static_cast<float> (frame.getY()), scale),
             scaled (static_cast<float> (frame.getWidth()), scale),
             scaled (static_cast<float> (frame.getHeight()), scale) };
}

// ox and oy are the overlay's offsets from the element's origin. The overhang is the furthest the
// overlay reaches outside the w × h box on any side, in design pixels.
int Face::marginFor (const Element& element, float ox, float oy, float ow, float oh, float scale)
{
    const auto w = static_cast<float> (element.w);
    const auto h = static_cast<float> (element.h);
    float overhang = 0.0f;
    if (element.kind == ElementKind::fader)
    {
        const auto top = faderThumbOrigin (element, kTopOfTravel);
        const auto bottom = faderThumbOrigin (element, kBottomOfTravel);
        // A fader's overlay rides on its thumb, so its offset is added to the thumb origin at each
        // end of travel; only the top position's x is used.
        const auto left = top.x - static_cast<float> (element.x) + ox;
        const auto t1 = top.y - static_cast<float> (element.y) + oy;
        const auto t2 = bottom.y - static_cast<float> (element.y) + oy;
        overhang = std::max ({ 0.0f, -left, left + ow - w, -t1, t1 + oh - h, -t2, t2 + oh - h });
    }
    else
    {
        // A 40-wide box with an overlay at ox -3 and width 50 overhangs by max(3, 7) = 7; at scale
        // 1.5 that is 10.5, which rounds up to 11.
        overhang = std::max ({ 0.0f, -ox, -oy, ox + ow - w, oy + oh - h });
    }
    // Rounding up keeps the margin from ever falling short of the scaled overhang.
    return static_cast<int> (std::ceil (overhang * scale));
}

void Face::place (juce::Component& component, const char* id, juce::Rectangle<int> rect, float scale)
{
    int margin = 0;
    // The margin is nonzero only when the id has both a layout row and an overlay picture.
    if (const auto* element = findElement (id))
        if (const auto* overlay = render::find (id))
            margin = marginFor (*element, overlay->x, overlay->y, overlay->w, overlay->h, scale);

    // The properties are set before setBounds, so anything the resize triggers already reads the
    // new id, scale and pad.
    auto& properties = component.getProperties();
    properties.set (PlacementProperty::id, juce::String (id));
    properties.set (PlacementProperty::scale, static_cast<double> (scale));
    properties.set (PlacementProperty::pad, margin);

    // The bounds grow by the margin on every side, and a negative size is clamped to zero.
    component.setBounds (rect.getX() - margin, rect.getY() - margin, std::max (0, rect.getWidth() + 2 * margin),
                         std::max (0, rect.getHeight() + 2 * margin));
}

void Face::resized()
{
    // The scale is the width over the frame width: an 800-pixel-wide panel gives 0.8.
    const auto s = static_cast<float> (getWidth()) / static_cast<float> (kFrameWidth);

    notice.setBounds (getLocalBounds());

    if (timeline != nullptr)
        timeline->setBounds (scaled (widgetRect ("timeline"), s));
    readout.setBounds (scaled (widgetRect ("readout"), s));
    const std::pair<GlassText*, const char*> glasses[] = {
        { &latencyGlass, "latencyGlass" }, { &moduleGlass, "moduleGlass" },   { &reverbGlass, "reverbGlass" },
        { &refreshGlass, "refreshGlass" }, { &lengthGlass, "lengthGlass" },
    };
    for (const auto& [glass, id] : glasses)
    {
        const auto frame = widgetRect (id);
        // The glass is given its unscaled frame width alongside its scaled bounds.
        glass->designWidth = static_cast<float> (frame.getWidth());
        glass->setBounds (scaled (frame, s));
    }
    modeArt.setBounds (scaled (widgetRect ("modeArt"), s));

    if (rack != nullptr)
        rack->setBounds (scaled (widgetRect ("rack"), s));

    // The meter is placed from its "busMeter" row, so it gets the same overlay margin as a
    // control.
    if (meter != nullptr)
        if (const auto* row = findElement ("busMeter"))
            place (*meter, row->id, scaled (frameOf (*row), s), s);

    for (auto& control : controls)
    {
        if (control.component == nullptr || control.element == nullptr)
            continue;
        const auto box = scaled (frameOf (*control.element), s);
        place (*control.component, control.element->id, box, s);
        if (control.valueLabel != nullptr)
        {
            // The label sits in the box's bottom strip and is inset on both sides; it uses the
            // unwidened box, not the margin-padded bounds. At 0.8, its height of 13.5 becomes
            // 10.8, which rounds to 11.
            control.valueLabel->setBounds (box.getX() + scaled (kValueLabelSideInset, s),
                                           box.getBottom() - scaled (kValueLabelStripHeight, s),
                                           box.getWidth() - scaled (2.0f * kValueLabelSideInset, s),
                                           scaled (kValueLabelHeight, s));
            control.valueLabel->setFont (LookAndFeel::font (kValueLabelFontHeight * s, false));
        }
    }

    // Header buttons are found by the component ids that buildHeader gave them, and a button with
    // no row is left unplaced.
    for (auto* button : { &presetMenuButton, &presetPrevButton, &presetNextButton, &presetSaveButton, &compareAButton,
                          &compareBButton, &compareCopyButton, &undoButton, &redoButton, &settingsButton, &helpButton })
        if (const auto* row = findElement (button->getComponentID().toRawUTF8()))
            place (*button, row->id, scaled (frameOf (*row), s), s);

    presetGlass.setBounds (scaled (widgetRect ("presetGlass"), s));
}

void Face::paint (juce::Graphics& g)
{
    // The background is stretched over the whole panel without keeping its aspect; without a
    // picture, the panel is filled with the plate colour.
    if (background.isValid())
        g.drawImage (background, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, false);
    else
        g.fillAll (Colours::plate);
}
} // namespace twv
