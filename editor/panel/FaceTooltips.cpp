// The panel's tooltips: each control's from its help row and the parameter behind it, the rack
// row's named after the selected module, and the header's with their shortcuts.

#include "editor/panel/Face.h"

#include "editor/tips/Tips.h"
#include "editor/widgets/RangeKnob.h"

namespace twv
{
namespace
{
const char* const kSweepHint = "Alt-drag sets its sweep.";
const char* const kRackFollowId = "rackFollow";
const char* const kFollowSuffix = "Follow";
const char* const kPresetNameId = "presetName";
} // namespace

void Face::applyTooltips()
{
    for (auto& control : controls)
        tipControl (control);

    // Header buttons find their help row by component ID. Undo and redo also get their keyboard
    // shortcut.
    for (auto* button : { &presetMenuButton, &presetPrevButton, &presetNextButton, &presetSaveButton, &compareAButton,
                          &compareBButton, &compareCopyButton, &undoButton, &redoButton, &settingsButton, &helpButton })
    {
        juce::String extra;
        if (button == &undoButton)
            extra = tips::undoShortcut();
        else if (button == &redoButton)
            extra = tips::redoShortcut();
        button->setTooltip (tips::compose (button->getComponentID(), nullptr, {}, extra));
    }

    presetGlass.setTooltip (tips::compose (kPresetNameId, nullptr, {}, {}));
}

void Face::tipControl (Control& control)
{
    if (control.element == nullptr || control.component == nullptr)
        return;
    const juce::String elementId (control.element->id);
    // A retired control keeps the note that says why it waits.
    if (waitingNote (elementId).isNotEmpty())
        return;
    // Only components that accept a tooltip get one.
    auto* client = dynamic_cast<juce::SettableTooltipClient*> (control.component.get());
    if (client == nullptr)
        return;

    juce::String tooltip;
    // A rack knob without a parameter id gets an empty tooltip.
    if (control.element->kind == ElementKind::rackKnob && rack != nullptr)
    {
        if (control.paramId.isNotEmpty())
        {
            const juce::String moduleName (Rack::kModules[static_cast<size_t> (rack->getSelected())]);
            const auto* row = tips::find (control.paramId);
            // The label is the selected module's name followed by the help row's label.
            const auto label = moduleName + " " + (row != nullptr ? juce::String (row->label) : juce::String());
            const auto* knob = dynamic_cast<const RangeKnob*> (control.component.get());
            // The sweep hint is added only to knobs that have a range twin.
            const juce::String extra (knob != nullptr && knob->rangeTwin != nullptr ? kSweepHint : "");
            tooltip = tips::compose (control.paramId, apvts.getParameter (control.paramId), label, extra);
        }
    }
    else if (elementId == kRackFollowId && rack != nullptr)
    {
        const auto selected = static_cast<size_t> (rack->getSelected());
        const auto id = juce::String (Rack::kPrefixes[selected]) + kFollowSuffix;
        // The follow control's tooltip comes from the selected module's follow parameter.
        tooltip = tips::compose (id, apvts.getParameter (id), juce::String (Rack::kModules[selected]) + " follow", {});
    }
    else
    {
        const auto id = paramIdOf (control);
        tooltip = tips::compose (id, apvts.getParameter (id), {}, {});
        // When the parameter has no help text, the element's own row is used.
        if (tooltip.isEmpty())
            tooltip = tips::compose (elementId, nullptr, {}, {});
    }
    // The tooltip is set even when empty, which clears any earlier tooltip.
    client->setTooltip (tooltip);
}
} // namespace twv
