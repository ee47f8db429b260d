/*
 * Gives clickable components a pointing-hand cursor, walking the whole child tree depth-first from
 * the given component.
 */
#include "editor/panel/PointerCursor.h"

namespace ostui
{
void applyPointerCursorRecursively (juce::Component& component)
{
    // Property lookups default to false when "ostClickable" is unset.
    const auto clickable = dynamic_cast<juce::Button*> (&component) != nullptr
                        || dynamic_cast<juce::Slider*> (&component) != nullptr
                        || dynamic_cast<juce::ComboBox*> (&component) != nullptr
                        || static_cast<bool> (component.getProperties().getWithDefault ("ostClickable", false));
    if (clickable)
        component.setMouseCursor (juce::MouseCursor::PointingHandCursor);

    for (auto* child : component.getChildren())
        applyPointerCursorRecursively (*child);
}
} // namespace ostui
