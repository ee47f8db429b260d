/*
 * Builds the plug-in's main panel: one control per layout row bound to its parameter, plus
 * screens, a timeline, a meter, a preset display and the module rack, and it wires MIDI learn and
 * tooltips. The constructor first creates every control, then binds the header, rack row, synced
 * knobs and tooltips, attaches itself as a mouse listener to each control and finally fixes the
 * stacking order. A timer calls tick at kTickHz. Lookups by id scan the controls list in order.
 */
#include "editor/panel/Face.h"

#include "editor/look/Colours.h"
#include "editor/look/EmbeddedResource.h"
#include "editor/panel/PointerCursor.h"
#include "editor/panel/TickRules.h"
#include "editor/widgets/RangeKnob.h"
#include "plugin/MidiLearnManager.h"
#include "plugin/PluginProcessor.h"
#include "plugin/presets/PresetManager.h"

namespace twv
{
namespace
{
// Knobs turn through 1.6 pi, from seven to five o'clock.
constexpr float kRotaryStart = 1.2f * juce::MathConstants<float>::pi;
constexpr float kRotaryEnd = 2.8f * juce::MathConstants<float>::pi;
const char* const kBackgroundFile = "TWV_bg.jpg";
// Value text made only of these characters counts as numeric and is shown compacted; anything
// else, such as a choice name, is shown in lower case.
const juce::String kRackValueCharacters { "0123456789.-+ " };

juce::RangedAudioParameter* parameterOf (juce::AudioProcessorValueTreeState& state, const char* id)
{
    return state.getParameter (id);
}
} // namespace

Face::Face (juce::AudioProcessorValueTreeState& state, const TimelineRing& ring, MidiLearnManager* midiLearnToUse,
            PresetManager* presetsToUse)
    : midiLearn (midiLearnToUse),
      tooltipWindow (this, kTooltipDelayMs),
      apvts (state),
      presets (presetsToUse),
      history (state, UndoHistory::kPanelLimit)
{
    // Screens only draw; with clicks passed through, mouse events go to whatever lies beneath
    // them.
    for (auto* screen : std::initializer_list<juce::Component*> { &readout, &latencyGlass, &moduleGlass, &reverbGlass,
                                                                 &refreshGlass, &lengthGlass, &modeArt })
        screen->setInterceptsMouseClicks (false, false);

    // dynamic_cast gives null when the processor is of another class, and abCompare is then not
    // set here.
    if (auto* processor = productProcessor())
        abCompare = &processor->abCompare;

    // The timeline and the meter read the same ring.
    timeline = std::make_unique<Timeline> (ring);
    meter = std::make_unique<Meter> (ring);
    for (auto* display : std::initializer_list<juce::Component*> { timeline.get(), meter.get() })
    {
        display->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (display);
    }

    addAndMakeVisible (presetGlass);
    addChildComponent (notice);
    for (auto* screen : std::initializer_list<juce::Component*> { &readout, &latencyGlass, &moduleGlass, &modeArt,
                                                                 &reverbGlass, &refreshGlass, &lengthGlass })
        addAndMakeVisible (screen);

    if (presets != nullptr)
        refreshPresetName();

    // A missing background file leaves background untouched.
    if (const auto picture = EmbeddedResource::withFileName (kBackgroundFile); picture.exists())
        background = juce::ImageCache::getFromMemory (picture.data, picture.size);

    rack = std::make_unique<Rack> (apvts);
    rack->valueText = [] (const juce::RangedAudioParameter& parameter)
    {
        const auto text = parameter.getCurrentValueAsText().trim();
        if (text.containsOnly (kRackValueCharacters))
            return compactValue (parameter);
        return text.toLowerCase();
    };
    addAndMakeVisible (*rack);
    // The index passed in is not used here.
    rack->onSelect = [this] (int) { moduleSelected(); };

    showSelectedModule (false);

    build();
    buildHeader();
    bindRackRow();
    bindSyncedKnobs();
    applyTooltips();

    tooltipWindow.setLookAndFeel (&look);
    setWantsKeyboardFocus (true);

    // The panel hears each control's mouse events as well as the control itself; the destructor
    // removes these listeners.
    for (auto& control : controls)
        control.component->addMouseListener (this, false);

    if (midiLearn != nullptr)
        midiLearn->onStateChange = [this] { midiLearnStateChanged(); };

    // Restacking after every child exists: value labels above their controls, then timeline, rack
    // and meter, then the screens on top, since each later toFront wins.
    for (auto& control : controls)
        if (control.valueLabel != nullptr)
            control.valueLabel->toFront (false);
    for (auto* display : std::initializer_list<juce::Component*> { timeline.get(), rack.get(), meter.get() })
        display->toFront (false);
    for (auto* screen : std::initializer_list<juce::Component*> { &readout, &latencyGlass, &moduleGlass, &modeArt,
                                                                 &reverbGlass, &refreshGlass, &lengthGlass })
        screen->toFront (false);

    // Applied once all children are in place, so it reaches each one added above.
    ostui::applyPointerCursorRecursively (*this);

    updateScreens();
    startTimerHz (kTickHz);
    // setSize comes last, so a resize it triggers finds every child already built.
    setSize (kFrameWidth, kFrameHeight);
}

Face::~Face()
{
    // A menu still open would call back into a panel half taken down: its callback finds the
    // panel gone, and the menu itself is closed.
    lifetime.reset();
    if (openMenus > 0)
        juce::PopupMenu::dismissAllActiveMenus();
    // The timer stops before the rest of teardown, so no tick runs against a panel being
    // dismantled.
    stopTimer();
    if (midiLearn != nullptr)
    {
        midiLearn->onStateChange = nullptr;
        // A learn left waiting would keep the service listening after the window closed,
        // swallowing every controller (mapped ones included) until one arrives.
        if (learnControl >= 0)
            midiLearn->cancel();
    }
    // Look-and-feel pointers are cleared so that neither the tooltip window nor any control keeps
    // a pointer to look after the panel is gone.
    tooltipWindow.setLookAndFeel (nullptr);
    for (auto& control : controls)
    {
        control.component->removeMouseListener (this);
        control.component->setLookAndFeel (nullptr);
    }
}

OSTidewendAudioProcessor* Face::productProcessor() const
{
    return dynamic_cast<OSTidewendAudioProcessor*> (&apvts.processor);
}

void Face::timerCallback()
{
    tick();
}

//==============================================================================
void Face::build()
{
    // Element kinds without a case here get no control.
    for (const auto& element : kElements)
    {
        switch (element.kind)
        {
            case ElementKind::toggleButton:
            case ElementKind::momentaryButton:
            case ElementKind::bypassButton:
                addButton (element);
                break;
            case ElementKind::fader:
                addFader (element);
                break;
            case ElementKind::smallKnob:
            case ElementKind::largeKnob:
            case ElementKind::rackKnob:
                addKnob (element);
                break;
            case ElementKind::rocker:
            case ElementKind::selectorRocker:
                addRocker (element);
                break;
            default:
                break;
        }
    }
    markWaitingControls();
}

void Face::addKnob (const Element& element)
{
    std::unique_ptr<juce::Slider> knob;
    if (element.kind == ElementKind::rackKnob)
        knob = std::make_unique<RangeKnob>();
    else
        knob = std::make_unique<Padded<juce::Slider>>();
    knob->setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    knob->setLookAndFeel (&look);
    // The final true stops a drag past either end from wrapping around to the other end.
    knob->setRotaryParameters (kRotaryStart, kRotaryEnd, true);

    Control control;
    control.element = &element;
    // A row with no parameter of that id still gets a knob, just unbound.
    if (auto* parameter = parameterOf (apvts, element.id))
        control.sliderAttachment = std::make_unique<juce::SliderParameterAttachment> (*parameter, *knob, nullptr);
    addAndMakeVisible (*knob);
    control.component = std::move (knob);
    // The label is created before the move, so it is stored in controls together with the knob.
    addValueLabel (control);
    controls.push_back (std::move (control));
}

void Face::addFader (const Element& element)
{
    auto fader = std::make_unique<Padded<juce::Slider>>();
    fader->setSliderStyle (juce::Slider::LinearVertical);
    fader->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    fader->setLookAndFeel (&look);

    Control control;
    control.element = &element;
    if (auto* parameter = parameterOf (apvts, element.id))
        control.sliderAttachment = std::make_unique<juce::SliderParameterAttachment> (*parameter, *fader, nullptr);
    addAndMakeVisible (*fader);
    control.component = std::move (fader);
    addValueLabel (control);
    controls.push_back (std::move (control));
}

void Face::addButton (const Element& element)
{
    auto button = std::make_unique<Padded<juce::TextButton>>();
    // Momentary buttons do not latch; a click only fires onClick.
    button->setClickingTogglesState (element.kind != ElementKind::momentaryButton);
    button->setLookAndFeel (&look);

    Control control;
    control.element = &element;
    if (auto* parameter = parameterOf (apvts, element.id))
        control.buttonAttachment = std::make_unique<juce::ButtonParameterAttachment> (*parameter, *button, nullptr);

    if (element.kind == ElementKind::momentaryButton)
        if (auto* processor = productProcessor())
            button->onClick = [processor] { processor->reverseEngine.restartRequested.exchange (true); };

    addAndMakeVisible (*button);
    control.component = std::move (button);
    controls.push_back (std::move (control));
}

void Face::addRocker (const Element& element)
{
    const juce::String id (element.id);
    auto rocker = std::make_unique<Rocker> (optionsFor (id));
    rocker->setLookAndFeel (&look);
    rocker->bind (parameterOf (apvts, element.id));

    if (auto* processor = productProcessor())
    {
        // The unit and unitLink rockers show processor state and write changes back through the
        // processor's setters; pointers to them are kept in unitRocker and linkRocker.
        if (id == "unit")
        {
            rocker->showPosition (tick::unitRockerPosition (processor->character.selectedUnit(),
                                                            rocker->getPositionCount()));
            rocker->onChange = [processor] (int position)
            { processor->setUnit (static_cast<ostrel::unit::Unit> (tick::unitForRockerPosition (position))); };
            unitRocker = rocker.get();
        }
        else if (id == "unitLink")
        {
            rocker->showPosition (tick::linkRockerPosition (processor->character.isLinked(),
                                                            rocker->getPositionCount()));
            // Position 1 means linked; any other position unlinks.
            rocker->onChange = [processor] (int position) { processor->setUnitLinked (position == 1); };
            linkRocker = rocker.get();
        }
    }

    Control control;
    control.element = &element;
    addAndMakeVisible (*rocker);
    control.component = std::move (rocker);
    // Rockers get no value label.
    controls.push_back (std::move (control));
}

void Face::addValueLabel (Control& control)
{
    auto label = std::make_unique<juce::Label>();
    label->setJustificationType (juce::Justification::bottomLeft);
    label->setBorderSize ({ 0, 0, 0, 0 });
    label->setColour (juce::Label::textColourId, Colours::inkDim);
    label->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*label);
    control.valueLabel = std::move (label);
}

//==============================================================================
int Face::optionsFor (const juce::String& id) const
{
    // The unit rocker has three positions; a choice parameter with three or more choices gets one
    // position per choice; every other case, including a choice parameter with one or two choices,
    // gets two. A 5-choice parameter gives 5, a 1-choice one gives 2.
    constexpr int kUnitPositions = 3;
    constexpr int kSwitchPositions = 2;
    if (id == "unit")
        return kUnitPositions;
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (apvts.getParameter (id)))
        return choice->choices.size() >= kUnitPositions ? choice->choices.size() : kSwitchPositions;
    return kSwitchPositions;
}

juce::String Face::paramIdOf (const Control& control) const
{
    // A set paramId overrides the layout row's id; with neither, the result is empty.
    if (control.paramId.isNotEmpty())
        return control.paramId;
    return control.element != nullptr ? juce::String (control.element->id) : juce::String();
}

juce::Component* Face::widgetFor (const juce::String& id) const
{
    // The first control whose row id matches wins; controls with no row are skipped.
    for (const auto& control : controls)
        if (control.element != nullptr && id == control.element->id)
            return control.component.get();
    return nullptr;
}

juce::String Face::parameterBehind (const juce::String& id) const
{
    for (const auto& control : controls)
        if (control.element != nullptr && id == control.element->id)
            return paramIdOf (control);
    return {};
}

int Face::controlIndexFor (juce::Component* component) const
{
    // A null component or one not owned by any control gives -1.
    for (size_t i = 0; i < controls.size(); ++i)
        if (component != nullptr && controls[i].component.get() == component)
            return static_cast<int> (i);
    return -1;
}

//==============================================================================
void Face::midiLearnStateChanged()
{
    if (midiLearn == nullptr)
        return;

    // On learned, the control being learned shows "cc N" (for example "cc 74") for kFlashTicks
    // ticks and learning ends. On captured, the learn is completed for learnParamId if one is set;
    // otherwise nothing completes and the state is left as it is.
    switch (midiLearn->state)
    {
        case MidiLearnManager::idle:
            learnControl = -1;
            learnParamId.clear();
            break;
        case MidiLearnManager::learned:
            flashControl = learnControl;
            flashText = "cc " + juce::String (midiLearn->learnedCC);
            flashTicks = kFlashTicks;
            learnControl = -1;
            learnParamId.clear();
            break;
        case MidiLearnManager::captured:
            if (learnParamId.isNotEmpty())
                midiLearn->completeLearn (learnParamId);
            break;
        case MidiLearnManager::listening:
            break;
    }
    // Each state change repaints, so learn highlights and flashes follow it.
    repaint();
}
} // namespace twv
