/*
 * Splits each mouse gesture between the slider and its Range twin. mouseDown picks a mode from the
 * modifiers, and mouseDrag and mouseUp follow the flags it set. A twin change gesture opened in
 * mouseDown is closed in mouseUp on the twin recorded then. Popup-menu clicks, and every click
 * when there is no twin, go straight to the slider.
 */
#include "editor/widgets/RangeKnob.h"

namespace twv
{
namespace
{
bool isMenuGesture (const juce::ModifierKeys& mods)
{
    // Ctrl-clicks and right-clicks never move the twin.
    return mods.isCtrlDown() || mods.isRightButtonDown();
}

void setTwin (juce::RangedAudioParameter& twin, float normalised)
{
    twin.setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalised));
}
} // namespace

void RangeKnob::mouseDown (const juce::MouseEvent& event)
{
    rangeDragging = false;
    carrying = false;

    if (event.mods.isPopupMenu())
    {
        Padded::mouseDown (event);  // swallowed: the panel's MIDI menu takes it
        return;
    }

    if (rangeTwin != nullptr && event.mods.isAltDown() && ! isMenuGesture (event.mods))
    {
        // The knob stays where it is: only the sweep target moves.
        rangeDragging = true;
        gestureTwin = rangeTwin;
        twinStart = gestureTwin->getValue();
        gestureTwin->beginChangeGesture();
        return;
    }

    if (rangeTwin != nullptr && ! isMenuGesture (event.mods))
    {
        carrying = true;
        gestureTwin = rangeTwin;
        twinStart = gestureTwin->getValue();
        // Both starts are proportions in 0..1, so the drag keeps the twin's offset from the knob.
        knobStart = static_cast<float> (valueToProportionOfLength (getValue()));
        gestureTwin->beginChangeGesture();
    }
    Padded::mouseDown (event);
}

void RangeKnob::mouseDrag (const juce::MouseEvent& event)
{
    if (rangeDragging)
    {
        const auto pixelsPerRange = event.mods.isShiftDown() ? kFinePixelsPerRange
                                                             : static_cast<float> (getMouseDragSensitivity());
        // Dragging up raises the sweep target.
        setTwin (*gestureTwin, twinStart - static_cast<float> (event.getDistanceFromDragStartY()) / pixelsPerRange);
        repaint();
        return;
    }

    Padded::mouseDrag (event);
    if (carrying)
    {
        const auto knobNow = static_cast<float> (valueToProportionOfLength (getValue()));
        // With knob 0.3 and twin 0.7 at the start, the knob at 0.5 gives 0.9 and at 0.7 gives 1.0
        // after the clamp. Back at 0.3, the twin returns to 0.7.
        setTwin (*gestureTwin, knobNow + twinStart - knobStart);
    }
}

void RangeKnob::mouseUp (const juce::MouseEvent& event)
{
    if (rangeDragging)
    {
        rangeDragging = false;
        std::exchange (gestureTwin, nullptr)->endChangeGesture();
        repaint();
        return;
    }

    Padded::mouseUp (event);
    if (carrying)
        std::exchange (gestureTwin, nullptr)->endChangeGesture();
    carrying = false;
}

void RangeKnob::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (rangeTwin != nullptr && event.mods.isAltDown() && ! event.mods.isPopupMenu())
    {
        rangeTwin->beginChangeGesture();
        rangeTwin->setValueNotifyingHost (rangeTwin->convertTo0to1 (static_cast<float> (getValue())));
        rangeTwin->endChangeGesture();
        repaint();
        return;
    }
    Padded::mouseDoubleClick (event);
}
} // namespace twv
