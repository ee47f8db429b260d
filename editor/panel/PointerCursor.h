#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostui
{
// Gives every clickable component under and including this one the pointing hand: buttons,
// sliders, combo boxes and components that mark themselves "ostClickable".
void applyPointerCursorRecursively (juce::Component& component);
} // namespace ostui
