/*
 * Builds the real processor, then a preset manager over it, then the panel over both, and gives
 * tests short helpers to set and read parameters by id, find widgets and header buttons, fire a
 * header's click handler and read a control's value label. The destructor tears the panel down
 * before the preset manager, reversing construction, because the panel was handed a raw pointer to
 * that manager. selectModule maps a rack cell's layout rectangle into the rack's current pixel
 * size and presses the mouse at its centre, so a module is selected through the same hit test a
 * click uses. mouseOn builds the synthetic mouse events this needs.
 */
#pragma once

#include "editor/support/SmallProcessor.h"
#include "support/JuceSupport.h"

#include "editor/panel/Face.h"
#include "editor/widgets/RangeKnob.h"
#include "plugin/PluginProcessor.h"
#include "plugin/presets/PresetManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace twv::test
{
// The real processor prepared at 48 kHz with a panel on its tree, as the editor builds it, and a
// host that counts change gestures. The tick is called directly: nothing waits for the timer.
struct PanelFixture : JuceTest
{
    static constexpr double kSampleRate = 48000.0;
    static constexpr int kBlockSize = 512;

    PanelFixture()
    {
        // Prepared first, so the preset manager and the panel are built over a processor that
        // already has its rate and block size.
        processor.prepareToPlay (kSampleRate, kBlockSize);
        presets = std::make_unique<PresetManager> (processor);
        face = std::make_unique<Face> (processor.apvts, processor.timelineRing, &processor.midiLearn, presets.get());
    }

    ~PanelFixture() override
    {
        // The panel goes first because it was given presets.get(); destroying the manager first
        // would leave it holding a dangling pointer.
        face.reset();
        presets.reset();
    }

    void set (const juce::String& id, float plainValue)
    {
        auto* parameter = processor.apvts.getParameter (id);
        // An ASSERT in a helper only returns from the helper, so an unknown id stops here before
        // the null is used, while the calling test itself carries on.
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    float get (const juce::String& id) const
    {
        // The raw value is the plain value in the parameter's own units, not the 0 to 1 form that
        // set converts to.
        return processor.apvts.getRawParameterValue (id)->load();
    }

    template <typename T = juce::Component>
    T* widget (const juce::String& id) const
    {
        // Null both when the id has no widget and when the widget is not a T.
        return dynamic_cast<T*> (face->widgetFor (id));
    }

    juce::Button* headerButton (const juce::String& id) const
    {
        // findChildWithID looks only at the panel's direct children, so header buttons must be
        // children of the panel itself.
        return dynamic_cast<juce::Button*> (face->findChildWithID (id));
    }

    void click (const juce::String& headerId) const
    {
        auto* button = headerButton (headerId);
        ASSERT_NE (button, nullptr) << headerId;
        // The handler is called directly, not through a mouse event, so a button with no handler
        // fails the test instead of silently doing nothing.
        ASSERT_TRUE (button->onClick != nullptr) << headerId;
        button->onClick();
    }

    const Face::Control& control (const juce::String& id) const
    {
        // Linear search by element id. The function returns a reference and has no null to give,
        // so a miss throws.
        for (const auto& c : face->getControls())
            if (id == c.element->id)
                return c;
        throw std::runtime_error ("no control " + id.toStdString());
    }

    juce::String labelOf (const juce::String& id) const
    {
        const auto& c = control (id);
        // Controls without a value label read as an empty string.
        return c.valueLabel != nullptr ? c.valueLabel->getText() : juce::String();
    }

    // Selects a rack module as a click on its cell does.
    void selectModule (int module) const;

    // Declared first, so it is built before the counter and panel that refer to it and destroyed
    // after them.
    OSTidewendAudioProcessor processor;
    // Registers before the constructor body runs, so gestures raised while the presets and panel
    // are built are counted too; reset clears them.
    GestureCounter gestures { processor };
    std::unique_ptr<PresetManager> presets;
    std::unique_ptr<Face> face;
};

inline juce::MouseEvent mouseOn (juce::Component& component, juce::Point<float> position, juce::Point<float> pressedAt,
                                 juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
{
    // Press time and event time are the same moment, with one click; the event counts as a drag
    // whenever position differs from pressedAt.
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, pressedAt, now, 1,
                             position != pressedAt);
}

inline void PanelFixture::selectModule (int module) const
{
    auto* rack = face->getRack();
    ASSERT_NE (rack, nullptr);
    const auto* rackRect = std::find_if (kWidgetRects.begin(), kWidgetRects.end(),
                                         [] (const FrameRect& r) { return std::string_view (r.id) == "rack"; });
    // The module number is padded to two digits, so module 3 looks up "rackCell03".
    const auto cellId = juce::String ("rackCell") + juce::String (module).paddedLeft ('0', 2);
    const auto* cell = findElement (cellId.toStdString());
    ASSERT_NE (cell, nullptr);
    // Design units to pixels: a rack 500 px wide drawn from a 250-unit design rectangle gives a
    // scale of 2.
    const auto scale = static_cast<float> (rack->getWidth()) / static_cast<float> (rackRect->w);
    // Cell offset inside the rack plus half the cell, scaled: cell x 120 and w 20 in a rack at x
    // 100, with scale 2, gives (20 + 10) × 2 = 60.
    const juce::Point<float> centre (
        (static_cast<float> (cell->x - rackRect->x) + static_cast<float> (cell->w) / 2.0f) * scale,
        (static_cast<float> (cell->y - rackRect->y) + static_cast<float> (cell->h) / 2.0f) * scale);
    rack->mouseDown (mouseOn (*rack, centre, centre));
    // Confirms that the press actually selected the module and did not just land somewhere in the
    // rack.
    ASSERT_EQ (rack->getSelected(), module);
}
} // namespace twv::test
