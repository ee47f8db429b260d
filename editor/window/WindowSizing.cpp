/*
 * Turns a screen height into the window's first scale and a scale into a pixel size, and reads the
 * primary display's usable height to feed the first.
 */
#include "editor/window/WindowSizing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>

namespace twv::window
{
double firstScale (std::optional<double> userAreaHeight)
{
    if (! userAreaHeight.has_value())
        return kLargestFirstScale;
    // A 900-pixel user area gives 900 x 0.9 / 962 ≈ 0.842; a 1400-pixel one gives about 1.31,
    // which is clamped to 1.
    const auto wanted = *userAreaHeight * kScreenShare / kNaturalHeight;
    // A NaN height would pass through std::clamp unchanged, so it falls back to the largest scale.
    if (! std::isfinite (wanted))
        return kLargestFirstScale;
    return std::clamp (wanted, kSmallestFirstScale, kLargestFirstScale);
}

juce::Point<int> sizeFor (double scale)
{
    // The default rounding mode sends halves to the even neighbour: 962 x 0.75 = 721.5 -> 722.
    return { static_cast<int> (std::nearbyint (kNaturalWidth * scale)),
             static_cast<int> (std::nearbyint (kNaturalHeight * scale)) };
}

std::optional<double> primaryUserAreaHeight()
{
    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return static_cast<double> (display->userArea.getHeight());
    return std::nullopt;
}
} // namespace twv::window
