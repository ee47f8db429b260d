#pragma once

#include "editor/look/LookTestSupport.h"
#include "editor/support/SmallProcessor.h"

#include "editor/LayoutTables.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string_view>

namespace twv::test
{
// A mouse event on a component as the framework delivers it: position and press point in the
// component's coordinates.
inline juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> position, juce::ModifierKeys mods,
                                 juce::Point<float> pressedAt, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, pressedAt, now, clicks,
                             position != pressedAt);
}

inline const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
inline const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };

// A press, a vertical drag by dy pixels (downwards positive) and the release.
inline void pressDragRelease (juce::Component& component, float dy, juce::ModifierKeys mods)
{
    const juce::Point<float> start { 30.0f, 30.0f };
    const auto end = start.translated (0.0f, dy);
    component.mouseDown (mouseAt (component, start, mods, start));
    component.mouseDrag (mouseAt (component, start.translated (0.0f, dy / 2.0f), mods, start));
    component.mouseDrag (mouseAt (component, end, mods, start));
    component.mouseUp (mouseAt (component, end, mods, start));
}

inline const Element& elementNamed (std::string_view id)
{
    const auto* element = findElement (id);
    jassert (element != nullptr);
    return *element;
}

// Places a component on its layout row as the panel does: the row's rectangle at the scale,
// widened by the pad on every side.
inline void place (juce::Component& component, std::string_view id, float scale, int pad = 0)
{
    const auto& element = elementNamed (id);
    component.getProperties().set ("twvid", juce::String (element.id));
    component.getProperties().set ("twvscale", scale);
    component.getProperties().set ("twvpadPx", pad);
    component.setBounds (0, 0, juce::roundToInt (static_cast<float> (element.w) * scale) + 2 * pad,
                         juce::roundToInt (static_cast<float> (element.h) * scale) + 2 * pad);
}

// Where a panel point lands in such a placed component.
inline juce::Point<float> pointIn (std::string_view id, FramePoint panel, float scale, int pad = 0)
{
    const auto& element = elementNamed (id);
    return { (panel.x - static_cast<float> (element.x)) * scale + static_cast<float> (pad),
             (panel.y - static_cast<float> (element.y)) * scale + static_cast<float> (pad) };
}

inline juce::Image paintedAt (juce::Component& component, float scale = 1.0f)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

inline juce::Colour pixelAt (const juce::Image& image, juce::Point<float> p)
{
    return image.getPixelAt (static_cast<int> (std::floor (p.x)), static_cast<int> (std::floor (p.y)));
}
} // namespace twv::test
