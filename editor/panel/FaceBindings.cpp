// The controls that follow something else than their layout row: the rack row serves the module
// selected in the rack view, the synced knobs follow their sync switches, and the retired
// controls wait, disabled, with their notes.

#include "editor/panel/Face.h"

#include "editor/look/Placement.h"
#include "editor/panel/PanelTables.h"
#include "editor/widgets/RangeKnob.h"

namespace twv
{
namespace
{
// The rack row gives the selected module's main parameters the first four knobs; when a module has
// fewer than four, empty ids fill the gap so that its Mix, Input and Output still begin at the
// fifth rack knob.
constexpr int kMainKnobSlots = 4;
// An id with the module's prefix that ends in one of these is not a main knob. Range ids become a
// knob's twin, Follow goes to the rocker, and Mix, Input and Output are added after the main
// slots.
const char* const kNonMainSuffixes[] = { "Range", "Follow", "Mix", "Input", "Output" };

// A parameter without an id type gives an empty string, which isMainKnobOf rejects.
juce::String idOf (const juce::AudioProcessorParameter* parameter)
{
    if (const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (parameter))
        return withId->paramID;
    return {};
}

bool isMainKnobOf (const juce::String& id, const juce::String& prefix)
{
    if (id.isEmpty() || ! id.startsWith (prefix))
        return false;
    // With prefix "p", "pRate" counts as main, while "pRateRange" and "pMix" do not.
    for (const auto* suffix : kNonMainSuffixes)
        if (id.endsWith (suffix))
            return false;
    return true;
}

// A slider is never rebound while it is held: its attachment would end a gesture on the new
// parameter that it began on the old one.
bool isBeingDragged (const juce::Component* component)
{
    const auto* slider = dynamic_cast<const juce::Slider*> (component);
    // getThumbBeingDragged returns -1 when no thumb is held.
    return slider != nullptr && slider->getThumbBeingDragged() >= 0;
}
} // namespace

// The glass and the art show the new module before its knobs are rebound.
void Face::moduleSelected()
{
    showSelectedModule (true);
    bindRackRow();
}

void Face::showSelectedModule (bool animate)
{
    if (rack == nullptr)
        return;
    // The same selected index picks the module's name here and its prefix in bindRackRow.
    const juce::String name (Rack::kModules[static_cast<size_t> (rack->getSelected())]);
    // The glass is written and repainted only on a change, and any subtext is cleared so the bare
    // module name shows.
    if (moduleGlass.value != name || moduleGlass.subtext.isNotEmpty())
    {
        moduleGlass.value = name;
        moduleGlass.subtext.clear();
        moduleGlass.repaint();
    }
    modeArt.setSubject (name, animate);
}

void Face::bindRackRow()
{
    if (rack == nullptr)
        return;
    const juce::String prefix (Rack::kPrefixes[static_cast<size_t> (rack->getSelected())]);

    juce::StringArray rowIds;
    // The ids are collected in the processor's parameter order, so the main knobs follow that
    // order.
    for (auto* parameter : apvts.processor.getParameters())
        if (const auto id = idOf (parameter); isMainKnobOf (id, prefix))
            rowIds.add (id);
    while (rowIds.size() < kMainKnobSlots)
        rowIds.add ({});
    rowIds.add (prefix + "Mix");
    rowIds.add (prefix + "Input");
    rowIds.add (prefix + "Output");

    int slot = 0;
    for (auto& control : controls)
    {
        if (control.element == nullptr || control.element->kind != ElementKind::rackKnob)
            continue;
        // StringArray gives an empty string for an index past its end, so any rack knob beyond the
        // row gets no parameter.
        const auto id = rowIds[slot++];
        // The old attachment is dropped first, so a knob whose new id has no parameter stays
        // detached.
        control.sliderAttachment.reset();

        if (auto* slider = dynamic_cast<juce::Slider*> (control.component.get()))
        {
            if (auto* knob = dynamic_cast<RangeKnob*> (slider))
            {
                // rangeTwin points at the sibling "<id>Range" parameter, or null. The previous
                // module's sweep property is removed.
                knob->rangeTwin = id.isNotEmpty() ? apvts.getParameter (id + "Range") : nullptr;
                knob->getProperties().remove (PlacementProperty::sweep);
            }
            // An empty padding id or a missing parameter hides the knob and clears its paramId and
            // legend.
            if (auto* parameter = apvts.getParameter (id))
            {
                control.sliderAttachment = std::make_unique<juce::SliderParameterAttachment> (*parameter, *slider, nullptr);
                control.paramId = id;
                slider->setVisible (true);
                slider->getProperties().set (PlacementProperty::legend, rackLegend (*parameter, prefix));
            }
            else
            {
                control.paramId.clear();
                slider->getProperties().remove (PlacementProperty::legend);
                slider->setVisible (false);
            }
        }
        // A value label shows only while its knob is bound.
        if (control.valueLabel != nullptr)
            control.valueLabel->setVisible (control.paramId.isNotEmpty());
    }

    // The Follow rocker rebinds to the module's Follow parameter, and receives null if the module
    // has none.
    for (auto& control : controls)
        if (control.element != nullptr && juce::String (control.element->id) == "rackFollow")
            if (auto* rocker = dynamic_cast<Rocker*> (control.component.get()))
                rocker->bind (apvts.getParameter (prefix + "Follow"));

    // Tooltips are reapplied after binding, so they describe the newly bound parameters.
    for (auto& control : controls)
        if (control.element != nullptr
            && (control.element->kind == ElementKind::rackKnob || juce::String (control.element->id) == "rackFollow"))
            tipControl (control);
}

void Face::bindSyncedKnobs()
{
    for (const auto& synced : kSyncedKnobs)
    {
        // A missing sync parameter, or a raw value at or below 0.5, selects the free parameter.
        const auto* sync = apvts.getRawParameterValue (synced.syncId);
        const juce::String target (sync != nullptr && sync->load() > kOnThreshold ? synced.divisionId : synced.freeId);

        for (auto& control : controls)
        {
            if (control.element == nullptr || juce::String (control.element->id) != synced.elementId)
                continue;
            // A knob already attached to its target is left alone, so repeated calls do nothing
            // once it has settled.
            if (control.paramId == target && control.sliderAttachment != nullptr)
                continue;
            auto* slider = dynamic_cast<juce::Slider*> (control.component.get());
            auto* parameter = apvts.getParameter (target);
            // A held knob is skipped, and a later call rebinds it after release.
            if (slider == nullptr || parameter == nullptr || isBeingDragged (slider))
                continue;
            // The old attachment is destroyed first, so the slider change that the new attachment
            // makes is not written into the old parameter.
            control.sliderAttachment.reset();
            control.sliderAttachment = std::make_unique<juce::SliderParameterAttachment> (*parameter, *slider, nullptr);
            control.paramId = target;
            tipControl (control);
        }
    }
}

juce::String Face::waitingNote (const juce::String& id)
{
    // The first matching row wins, and an empty note means the control is not waiting.
    for (const auto& waiting : kWaitingNotes)
        if (id == waiting.elementId)
            return waiting.note;
    return {};
}

void Face::markWaitingControls()
{
    for (auto& control : controls)
    {
        if (control.element == nullptr || control.component == nullptr)
            continue;
        const auto note = waitingNote (control.element->id);
        if (note.isEmpty())
            continue;
        if (auto* tip = dynamic_cast<juce::SettableTooltipClient*> (control.component.get()))
            tip->setTooltip (note);
        // Only controls whose id names no parameter are disabled and faded; the others keep
        // working and show the note as their tooltip.
        if (apvts.getParameter (control.element->id) == nullptr)
        {
            control.component->setEnabled (false);
            control.component->setAlpha (kWaitingAlpha);
        }
    }
}
} // namespace twv
