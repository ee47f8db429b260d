// The MIDI-learn menu of a control: learn a controller for it, forget the one it has, or clear
// every mapping.

#include "editor/panel/Face.h"

#include "plugin/MidiLearnManager.h"

namespace twv
{
namespace
{
// The unit selector and its link switch choose what the panel shows, not a sound: no controller.
bool neverLearned (const juce::String& elementId)
{
    return elementId == "unit" || elementId == "unitLink";
}
} // namespace

void Face::mouseDown (const juce::MouseEvent& event)
{
    // Only a popup-menu click (right-click, or its platform equivalent) opens the menu, and only
    // when a MIDI-learn manager exists; any other click is ignored here.
    if (midiLearn == nullptr || ! event.mods.isPopupMenu())
        return;
    // A negative index means the clicked component belongs to no control, so no menu opens.
    if (const auto index = controlIndexFor (event.eventComponent); index >= 0)
        showMidiMenu (index);
}

void Face::showMidiMenu (int controlIndex)
{
    if (controlIndex < 0 || controlIndex >= static_cast<int> (controls.size()))
        return;
    auto* component = controls[static_cast<size_t> (controlIndex)].component.get();
    auto menu = buildMidiMenu (component);
    // An empty menu means the control can't be learned, so nothing is shown at all. That covers
    // the unit switches, retired controls and controls without a parameter.
    if (menu.getNumItems() == 0)
        return;
    // The SafePointer becomes null if the control is deleted while the menu is open, and the pick
    // is then dropped.
    showMenu (std::move (menu), *component,
              [target = juce::Component::SafePointer<juce::Component> (component)] (Face& face, int id)
              {
                  if (target != nullptr)
                      face.midiMenuPicked (target.getComponent(), id);
              });
}

juce::PopupMenu Face::buildMidiMenu (juce::Component* component)
{
    juce::PopupMenu menu;
    const auto index = controlIndexFor (component);
    if (index < 0 || midiLearn == nullptr)
        return menu;
    const auto& control = controls[static_cast<size_t> (index)];
    const juce::String elementId (control.element->id);
    // The unit switches, and retired controls that carry a waiting note, return the empty menu.
    if (neverLearned (elementId) || waitingNote (elementId).isNotEmpty())
        return menu;
    const auto id = paramIdOf (control);
    if (id.isEmpty() || apvts.getParameter (id) == nullptr)
        return menu;

    // The -1 values are only read when `mapped` is true, so they never reach the label.
    int cc = -1, channel = -1;
    const auto mapped = midiLearn->getMappingFor (id, cc, channel);
    menu.setLookAndFeel (&look);
    menu.addItem (midiLearnItem, "midi learn");
    // The forget item appears only for a mapped control, labelled for example "forget cc 74 (ch
    // 1)".
    if (mapped)
        menu.addItem (forgetControllerItem,
                      "forget cc " + juce::String (cc) + " (ch " + juce::String (channel) + ")");
    menu.addSeparator();
    menu.addItem (clearAllMappingsItem, "clear all midi mappings");
    return menu;
}

void Face::midiMenuPicked (juce::Component* component, int id)
{
    // The index is looked up again from the component because the menu returns asynchronously.
    const auto index = controlIndexFor (component);
    if (index < 0 || midiLearn == nullptr)
        return;
    switch (id)
    {
        case clearAllMappingsItem: midiLearn->clearAllMappings(); break;
        case forgetControllerItem: midiLearn->removeMapping (paramIdOf (controls[static_cast<size_t> (index)])); break;
        case midiLearnItem: beginLearn (index); break;
        // Id 0, which a dismissed menu reports, ends up here and does nothing.
        default: break;
    }
}

void Face::beginLearn (int controlIndex)
{
    if (midiLearn == nullptr || controlIndex < 0 || controlIndex >= static_cast<int> (controls.size()))
        return;
    // While learnControl holds this index, the tick shows "move a cc" on its value label. Setting
    // flashTicks to 0 stops any running flash countdown.
    learnControl = controlIndex;
    learnParamId = paramIdOf (controls[static_cast<size_t> (controlIndex)]);
    flashTicks = 0;
    midiLearn->startLearn();
}
} // namespace twv
