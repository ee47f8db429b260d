// The 20 Hz tick: everything on the panel that no parameter attachment drives.

#include "editor/panel/Face.h"

#include "core/ParameterIds.h"
#include "editor/look/Placement.h"
#include "editor/panel/ScreenTexts.h"
#include "editor/panel/TickRules.h"
#include "editor/widgets/RangeKnob.h"
#include "plugin/PluginProcessor.h"

#include <cmath>

namespace twv
{
namespace
{
constexpr int kInactiveFollow = 2;  // "Window", "Source", "Inactive"
} // namespace

void Face::tick()
{
    // flashControl is cleared when the countdown reaches zero. A count of 0 means no flash is
    // running, since the count is only decremented while positive.
    if (flashTicks > 0 && --flashTicks == 0)
        flashControl = -1;

    updateUnitRockers();
    bindSyncedKnobs();

    for (size_t j = 0; j < controls.size(); ++j)
    {
        auto& control = controls[j];
        // Hidden controls are skipped entirely.
        if (control.component == nullptr || ! control.component->isVisible())
            continue;
        const auto index = static_cast<int> (j);
        if (control.valueLabel != nullptr)
        {
            updateValueLabel (index, control);
            // While a labelled control is learning or flashing, its sweep marker is left as it is.
            // Controls without a value label always update their marker.
            if (index == learnControl || index == flashControl)
                continue;
        }
        if (auto* knob = dynamic_cast<RangeKnob*> (control.component.get()))
            updateSweepMarker (*knob);
    }

    updateTimeline();
    updateScreens();
}

void Face::updateUnitRockers()
{
    const auto* processor = productProcessor();
    if (processor == nullptr)
        return;
    if (unitRocker != nullptr)
        unitRocker->showPosition (
            tick::unitRockerPosition (processor->character.selectedUnit(), unitRocker->getPositionCount()));
    if (linkRocker != nullptr)
        linkRocker->showPosition (
            tick::linkRockerPosition (processor->character.isLinked(), linkRocker->getPositionCount()));
}

void Face::updateValueLabel (int index, Control& control)
{
    auto& label = *control.valueLabel;
    juce::String text;
    // The text is chosen in priority order: the learn prompt, the flash text, the element's own
    // text when there is no parameter, a compact value for rack knobs, and otherwise the full
    // parameter text.
    if (index == learnControl)
        text = "move a cc";
    else if (index == flashControl)
        text = flashText;
    else if (control.paramId.isEmpty())
        text = textFor (*control.element);
    else if (control.element->kind == ElementKind::rackKnob)
    {
        const auto* parameter = apvts.getParameter (control.paramId);
        // If the parameter is missing, the label keeps its current text.
        text = parameter != nullptr ? compactValue (*parameter) : label.getText();
    }
    else
        text = textForParameter (control.paramId);

    // The refresh label says "every window" whenever a refresh spans at most one window, except
    // while learning or flashing.
    if (index != learnControl && index != flashControl && juce::String (control.element->id) == "refreshMs"
        && refreshWindows() <= 1)
        text = "every window";

    label.setText (text, juce::dontSendNotification);
}

void Face::updateSweepMarker (RangeKnob& knob)
{
    std::optional<double> marker;
    if (knob.rangeTwin != nullptr && rack != nullptr)
    {
        // The follow parameter of the selected rack module is found by its prefix plus "Follow".
        const juce::String prefix (Rack::kPrefixes[static_cast<size_t> (rack->getSelected())]);
        const auto* follow = apvts.getRawParameterValue (prefix + "Follow");
        // The follow value is rounded to the nearest choice index. A missing follow parameter
        // counts as active.
        const auto inactive = follow != nullptr && static_cast<int> (std::nearbyint (follow->load())) == kInactiveFollow;
        if (! inactive)
            marker = knob.valueToProportionOfLength (knob.rangeTwin->convertFrom0to1 (knob.rangeTwin->getValue()));
    }

    auto& knobProperties = knob.getProperties();
    const auto* current = knobProperties.getVarPointer (PlacementProperty::sweep);
    // The sweep property is removed or set only when it changes, and the knob repaints only then.
    if (! marker.has_value())
    {
        if (current != nullptr)
        {
            knobProperties.remove (PlacementProperty::sweep);
            knob.repaint();
        }
    }
    else if (current == nullptr || static_cast<double> (*current) != *marker)
    {
        knobProperties.set (PlacementProperty::sweep, *marker);
        knob.repaint();
    }
}

void Face::updateTimeline()
{
    if (timeline == nullptr)
        return;
    const auto windowMilliseconds = static_cast<float> (windowMs());
    const auto* xfade = apvts.getRawParameterValue (xfadeID);
    // A missing crossfade parameter counts as 0.
    timeline->crossfadeFraction = tick::crossfadeFraction (windowMilliseconds, xfade != nullptr ? xfade->load() : 0.0f);
    const auto* freeze = apvts.getRawParameterValue (freezeID);
    timeline->freeze = freeze != nullptr && freeze->load() > kOnThreshold;
}
} // namespace twv
