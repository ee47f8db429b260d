/*
 * Shows a switch of two or more positions as one red LED and steps it on each non-menu click. It
 * steps through a parameter attachment when bound, or locally otherwise. bind rebuilds the
 * attachment and takes the position count from the parameter. The attachment's callback turns each
 * value into a position through positionFor.
 */
#include "editor/widgets/Rocker.h"

#include "editor/look/Colours.h"
#include "editor/look/LookAndFeel.h"

#include <algorithm>
#include <cmath>

namespace twv
{
namespace
{
constexpr int kMinPositions = 2;
constexpr int kMaxPositions = 3;

int countFor (int wanted)
{
    // Any request under three, zero and negative included, gives two positions.
    return wanted >= kMaxPositions ? wanted : kMinPositions;
}
} // namespace

Rocker::Rocker (int wantedPositions) : positionCount (countFor (wantedPositions))
{
    getProperties().set ("ostClickable", true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

Rocker::~Rocker() = default;

int Rocker::positionFor (float value, int count) noexcept
{
    if (! std::isfinite (value))
        return 0;
    // The default rounding mode rounds halves to even; the clamp keeps the cast in range.
    const auto held = std::clamp (value, 0.0f, static_cast<float> (count - 1));
    // With three positions, 1.5 gives 2, 0.5 gives 0, 7 is held to 2, and NaN or infinity gives 0.
    return static_cast<int> (std::nearbyint (held));
}

void Rocker::bind (juce::RangedAudioParameter* parameter)
{
    attachment.reset();
    if (parameter == nullptr)
        return;

    const auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter);
    positionCount = countFor (choice != nullptr ? choice->choices.size() : 0);

    attachment = std::make_unique<juce::ParameterAttachment> (
        *parameter, [this] (float value) { showPosition (positionFor (value, positionCount)); }, nullptr);
    attachment->sendInitialUpdate();
}

void Rocker::showPosition (int newPosition)
{
    if (newPosition == position)
        return;
    position = newPosition;
    repaint();
}

void Rocker::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isPopupMenu())
    {
        Padded::mouseDown (event);
        return;
    }

    // Wraps to 0 after the last position: with three positions, 2 steps to 0.
    const auto next = std::clamp ((position + 1) % positionCount, 0, positionCount - 1);
    // When bound, the parameter is set in its own units as one gesture and the LED follows through
    // the attachment's callback. When unbound, the position is shown directly.
    if (attachment != nullptr)
        attachment->setValueAsCompleteGesture (static_cast<float> (next));
    else
        showPosition (next);

    if (onChange)
        onChange (next);
}

void Rocker::paint (juce::Graphics& g)
{
    if (dynamic_cast<LookAndFeel*> (&getLookAndFeel()) == nullptr)
        return;

    const auto placement = placementOf (*this);
    if (placement.element != nullptr)
        LookAndFeel::led (g, placement, position, Colours::red, true);
}
} // namespace twv
