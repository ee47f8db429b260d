/*
 * Reads the placement properties that a panel set on a control, and maps panel coordinates into
 * that control's pixels through the element's corner, the scale and the padded bounds.
 */
#include "editor/look/Placement.h"

namespace twv
{
juce::Point<float> Placement::map (FramePoint panel) const
{
    jassert (element != nullptr);
    // With element x 100, scale 2 and bounds x 4, panel x 110 maps to (110 − 100) × 2 + 4 = 24.
    return { (panel.x - static_cast<float> (element->x)) * scale + bounds.getX(),
             (panel.y - static_cast<float> (element->y)) * scale + bounds.getY() };
}

juce::Point<float> Placement::mapRaised (FramePoint panel) const
{
    return map (raised (panel.x, panel.y));
}

Placement placementOf (const juce::Component& component)
{
    const auto& properties = component.getProperties();
    const auto id = properties[PlacementProperty::id].toString();

    Placement placement;
    placement.scale = static_cast<float> (properties.getWithDefault (PlacementProperty::scale, 1.0));
    // The pad is read as an int, so a fractional stored value is cut off before use.
    const auto pad = static_cast<float> (static_cast<int> (properties.getWithDefault (PlacementProperty::pad, 0)));
    placement.bounds = component.getLocalBounds().toFloat().reduced (pad);

    // An empty or unmatched id leaves element null, and map must then not be called.
    if (id.isNotEmpty())
    {
        for (const auto& row : kElements)
            if (id == row.id)
            {
                placement.element = &row;
                break;
            }
        placement.overlay = render::find (id);
    }
    return placement;
}
} // namespace twv
