/*
 * Checks the panel that Face builds: the control list in layout order, the widget kinds and their
 * settings, controls that are retired and wait disabled, and the unit rockers and fire button
 * against processor state. It also covers layout scaling and overlay margins, rack slots that
 * rebind with the selected module, the default screen texts, and knobs that rebind between free
 * and synced parameters only after a drag ends. Most checks read the screens only after
 * face->tick() or updateScreens(), because that is when the panel copies processor and parameter
 * state into its widgets.
 */
#include "PanelFixture.h"

#include "editor/look/Colours.h"
#include "editor/look/Placement.h"
#include "editor/panel/PanelTables.h"

namespace twv::test
{
namespace
{
using Panel = PanelFixture;

TEST_F (Panel, BuildsTheFortyOneControlsInLayoutOrder)
{
    const char* const expected[] = {
        "unit", "unitLink", "align", "freeze", "fire", "hostSync", "refreshMs", "lengthMs", "mix", "refreshSync",
        "lengthSync", "input", "duck", "output", "bufLevel", "bufOn", "xfade", "rdlyLevel", "rdlyOn", "rdlyFeedback",
        "rvbLevel", "rvbOn", "rvbDecay", "fill", "trigger", "trigSens", "captureSidechain", "rdlyTime", "rdlySync",
        "rdlyDamp", "rdlyPingPong", "rvbSpill", "rackBypass", "rackFollow", "rackSlot_m0", "rackSlot_m1",
        "rackSlot_m2", "rackSlot_m3", "rackSlot_mix", "rackSlot_input", "rackSlot_output",
    };
    // The controls follow the order of the expected list above, which the loop checks by position.
    // controlIndexFor finds a control only by its main component: its value label and the rack
    // give -1.
    const auto& controls = face->getControls();
    ASSERT_EQ (controls.size(), std::size (expected));
    for (size_t i = 0; i < controls.size(); ++i)
        EXPECT_STREQ (controls[i].element->id, expected[i]) << i;

    EXPECT_EQ (face->controlIndexFor (controls[7].component.get()), 7);
    EXPECT_EQ (face->controlIndexFor (controls[7].valueLabel.get()), -1);
    EXPECT_EQ (face->controlIndexFor (face->getRack()), -1);
}

TEST_F (Panel, KnobsTurnThroughTheirArcAndRockersCountTheirPositions)
{
    auto* mix = widget<juce::Slider> ("mix");
    ASSERT_NE (mix, nullptr);
    EXPECT_EQ (mix->getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (mix->getTextBoxPosition(), juce::Slider::NoTextBox);
    const auto rotary = mix->getRotaryParameters();
    // The arc runs from 1.2 pi to 2.8 pi, a sweep of 1.6 pi (288 degrees) that stops at each end
    // instead of wrapping.
    EXPECT_FLOAT_EQ (rotary.startAngleRadians, 1.2f * juce::MathConstants<float>::pi);
    EXPECT_FLOAT_EQ (rotary.endAngleRadians, 2.8f * juce::MathConstants<float>::pi);
    EXPECT_TRUE (rotary.stopAtEnd);
    EXPECT_EQ (widget<juce::Slider> ("bufLevel")->getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_NE (widget<RangeKnob> ("rackSlot_m0"), nullptr);

    struct Case
    {
        const char* id;
        int positions;
    };
    const Case cases[] = { { "unit", 3 }, { "unitLink", 2 }, { "align", 2 }, { "trigger", 3 },
                           { "hostSync", 2 }, { "fill", 2 }, { "rackFollow", 3 } };
    for (const auto& c : cases)
        EXPECT_EQ (widget<Rocker> (c.id)->getPositionCount(), c.positions) << c.id;
    // optionsFor reports 2 here while the rocker shows 3 positions, because the rack row has not
    // bound rackFollow to a module's parameter yet.
    EXPECT_EQ (face->optionsFor ("rackFollow"), 2);  // before the rack row binds it
}

TEST_F (Panel, RetiredControlsWaitDisabledWithTheirNotes)
{
    // The waiting state is applied by tick, so it is called before any widget is inspected.
    face->tick();
    for (const auto* id : { "duck", "rvbSpill", "fill", "rdlyPingPong" })
    {
        auto* component = widget (id);
        ASSERT_NE (component, nullptr) << id;
        EXPECT_FALSE (component->isEnabled()) << id;
        EXPECT_NEAR (component->getAlpha(), Face::kWaitingAlpha, 1.0f / 255.0f) << id;  // kept as a byte
        auto* tip = dynamic_cast<juce::SettableTooltipClient*> (component);
        ASSERT_NE (tip, nullptr) << id;
        // The tooltip is the same text that waitingNote returns for the id, and that text must not
        // be empty for a retired control. For a live control such as mix it is empty.
        EXPECT_EQ (tip->getTooltip(), Face::waitingNote (id)) << id;
        EXPECT_TRUE (Face::waitingNote (id).isNotEmpty());
    }
    EXPECT_EQ (labelOf ("duck"), juce::String ("waits"));
    EXPECT_EQ (labelOf ("rvbSpill"), juce::String ("waits"));
    EXPECT_TRUE (widget ("mix")->isEnabled());
    EXPECT_TRUE (Face::waitingNote ("mix").isEmpty());
}

TEST_F (Panel, UnitRockersFollowTheProcessorAndClicksSelectUnits)
{
    auto* unit = widget<Rocker> ("unit");
    auto* link = widget<Rocker> ("unitLink");
    ASSERT_NE (unit, nullptr);
    ASSERT_NE (link, nullptr);
    EXPECT_EQ (unit->getPosition(), 0);  // the processor starts on unit 1

    struct Case
    {
        int unit, position;
    };
    // Unit values 1, 2 and 3 map to rocker positions 0, 1 and 2. The values 0 and 4 both fall back
    // to position 0.
    for (const auto& c : { Case { 3, 2 }, Case { 2, 1 }, Case { 0, 0 }, Case { 4, 0 }, Case { 1, 0 } })
    {
        processor.character.unit.store (static_cast<ostrel::unit::Unit> (c.unit));
        face->tick();
        EXPECT_EQ (unit->getPosition(), c.position) << "unit " << c.unit;
    }

    processor.setUnit (ostrel::unit::unit3);
    face->tick();
    ASSERT_EQ (unit->getPosition(), 2);
    const juce::Point<float> onCap (10.0f, 10.0f);
    // A press near the rocker's top-left corner selects position 0, so from unit 3 it goes back to
    // unit 1 on the processor.
    unit->mouseDown (mouseOn (*unit, onCap, onCap));
    EXPECT_EQ (unit->getPosition(), 0);
    EXPECT_EQ (processor.character.selectedUnit(), ostrel::unit::unit1);

    // Each press on the link rocker flips the processor's link state. After that, a link set from
    // the processor side shows on the rocker after the next tick.
    link->mouseDown (mouseOn (*link, onCap, onCap));
    EXPECT_TRUE (processor.character.isLinked());
    link->mouseDown (mouseOn (*link, onCap, onCap));
    EXPECT_FALSE (processor.character.isLinked());
    processor.setUnitLinked (true);
    face->tick();
    EXPECT_EQ (link->getPosition(), 1);
}

TEST_F (Panel, FireSetsTheRestartRequestOncePerClick)
{
    auto* fire = widget<juce::Button> ("fire");
    ASSERT_NE (fire, nullptr);
    // Fire is momentary: it does not toggle. Each click only raises restartRequested. The exchange
    // reads the flag and clears it, which the load below confirms, so the second click is shown to
    // raise it again.
    EXPECT_FALSE (fire->getClickingTogglesState());
    processor.reverseEngine.restartRequested.store (false);
    fire->onClick();
    EXPECT_TRUE (processor.reverseEngine.restartRequested.exchange (false));
    EXPECT_FALSE (processor.reverseEngine.restartRequested.load());
    fire->onClick();
    EXPECT_TRUE (processor.reverseEngine.restartRequested.exchange (false));
}

TEST_F (Panel, LayoutScalesTheFrameAndPlacesValueLabelsAtTheBottomOfTheirBox)
{
    // At 1000 wide, 962 high the frame is at scale 1. The mix value label sits inside its box,
    // inset 6 on each side, with its bottom at 358, 6 above the box's bottom at 364.
    face->setSize (1000, 962);
    EXPECT_EQ (control ("mix").component->getBounds(), juce::Rectangle<int> (742, 224, 224, 140));
    EXPECT_EQ (control ("mix").valueLabel->getBounds(), juce::Rectangle<int> (748, 344, 212, 14));
    EXPECT_EQ (face->getTimeline()->getBounds(), juce::Rectangle<int> (46, 114, 692, 78));

    face->setSize (750, 722);
    // At 750 wide every coordinate scales by 0.75, for example the timeline width goes from 692 to
    // 519.
    EXPECT_EQ (face->getTimeline()->getBounds(), juce::Rectangle<int> (34, 86, 519, 58));

    for (const auto width : { 750, 1250, 1500, 2000, 1000 })
    {
        // The height keeps the 962 to 1000 ratio. Every child carrying a placement id must store
        // width / 1000 as its scale, and there must be exactly 53 of them. The loop ends on 1000
        // so that the later tests see the default size.
        face->setSize (width, width * 962 / 1000);
        const auto scale = static_cast<double> (width) / 1000.0;
        int placed = 0;
        for (auto* child : face->getChildren())
            if (child->getProperties().contains (PlacementProperty::id))
            {
                ++placed;
                EXPECT_FLOAT_EQ (static_cast<float> (static_cast<double> (child->getProperties()[PlacementProperty::scale])),
                                 static_cast<float> (scale))
                    << child->getProperties()[PlacementProperty::id].toString();
            }
        EXPECT_EQ (placed, 53) << width;
    }
}

TEST_F (Panel, OverlaysWidenTheirComponentsByTheOverhangRoundedUp)
{
    const auto& knob = *findElement ("rackSlot_m0");
    const auto w = static_cast<float> (knob.w);
    const auto h = static_cast<float> (knob.h);
    // An overhang of 3 units at scale 1.5 is 4.5 pixels, which rounds up to a margin of 5. No
    // overhang gives 0, and an overlay 2 units wider at scale 1 gives 2.
    EXPECT_EQ (Face::marginFor (knob, -3.0f, 0.0f, w, h, 1.5f), 5);
    EXPECT_EQ (Face::marginFor (knob, 0.0f, 0.0f, w, h, 1.5f), 0);
    EXPECT_EQ (Face::marginFor (knob, 0.0f, 0.0f, w + 2.0f, h, 1.0f), 2);

    // A fader's thumb overlay is checked at both ends of its travel: here it hangs 4 units below
    // the box only at the bottom end.
    const auto& fader = *findElement ("bufLevel");
    const auto bottom = faderThumbOrigin (fader, 0.0f);
    // The overlay height is chosen so that, at the bottom of the fader's travel, its lower edge
    // reaches 4 units past the row's bottom edge, fader.y + fader.h.
    const auto overlayHeight = static_cast<float> (fader.y + fader.h) - bottom.y + 4.0f;
    EXPECT_EQ (Face::marginFor (fader, 0.0f, 0.0f, 10.0f, overlayHeight, 1.0f), 4);

    juce::Component probe;
    Face::place (probe, "rackSlot_m0", { 100, 100, 68, 68 }, 1.5f);
    const auto margin = static_cast<int> (probe.getProperties()[PlacementProperty::pad]);
    // place grows the bounds by the margin it stores as pad. For an id with no row it stores pad 0
    // and keeps the bounds as they were given.
    EXPECT_EQ (probe.getBounds(), juce::Rectangle<int> (100, 100, 68, 68).expanded (margin));
    Face::place (probe, "noSuchElement", { 10, 10, 20, 20 }, 2.0f);
    EXPECT_EQ (static_cast<int> (probe.getProperties()[PlacementProperty::pad]), 0);
    EXPECT_EQ (probe.getBounds(), juce::Rectangle<int> (10, 10, 20, 20));
}

TEST_F (Panel, RackRowServesTheSelectedModule)
{
    // Module 0 is the gate, which uses only three slots, so m3 and its value label are hidden. The
    // slots are bound to the gate's parameters by name.
    selectModule (0);
    EXPECT_FALSE (widget ("rackSlot_m3")->isVisible());
    EXPECT_FALSE (control ("rackSlot_m3").valueLabel->isVisible());
    EXPECT_EQ (face->parameterBehind ("rackSlot_m0"), juce::String ("gateThreshold"));
    EXPECT_EQ (face->parameterBehind ("rackSlot_mix"), juce::String ("gateMix"));
    EXPECT_EQ (face->parameterBehind ("rackSlot_output"), juce::String ("gateOutput"));
    EXPECT_EQ (face->getModuleGlass().value, juce::String ("gate"));

    selectModule (22);
    EXPECT_TRUE (widget ("rackSlot_m3")->isVisible());
    EXPECT_TRUE (control ("rackSlot_m3").valueLabel->isVisible());
    EXPECT_EQ (face->parameterBehind ("rackSlot_m3"), juce::String ("compressorRelease"));
    // A RangeKnob bound to a parameter also gets that parameter's Range partner as rangeTwin.
    EXPECT_EQ (widget<RangeKnob> ("rackSlot_m3")->rangeTwin, processor.apvts.getParameter ("compressorReleaseRange"));
    EXPECT_EQ (face->getModuleGlass().value, juce::String ("compressor"));
    EXPECT_EQ (widget<Rocker> ("rackFollow")->getPositionCount(), 3);
    EXPECT_TRUE (widget ("rackSlot_m0")->getProperties()[PlacementProperty::legend].toString().isNotEmpty());

    face->tick();
    EXPECT_EQ (labelOf ("rackSlot_m3"), juce::String ("100 ms"));
    EXPECT_TRUE (widget ("rackSlot_m0")->getProperties().contains (PlacementProperty::sweep));

    // A rebinding leaves no marker of the old parameter until the next tick sets the new one.
    selectModule (22);
    for (const auto* id : { "rackSlot_m0", "rackSlot_m1", "rackSlot_m2", "rackSlot_m3" })
        EXPECT_FALSE (widget (id)->getProperties().contains (PlacementProperty::sweep)) << id;
}

TEST_F (Panel, AnInactiveModuleShowsNoSweepMarkers)
{
    selectModule (0);
    face->tick();
    EXPECT_TRUE (widget ("rackSlot_m0")->getProperties().contains (PlacementProperty::sweep));

    // A follow value of 2 makes the module inactive, and the next tick then removes the sweep
    // markers from every slot.
    set ("gateFollow", 2.0f);  // "Inactive"
    face->tick();
    for (const auto* id : { "rackSlot_m0", "rackSlot_m1", "rackSlot_m2", "rackSlot_mix" })
        EXPECT_FALSE (widget (id)->getProperties().contains (PlacementProperty::sweep)) << id;
}

TEST_F (Panel, DefaultScreensDescribeTheDefaultSettings)
{
    face->tick();
    // Screen texts join their parts with the fixture's dot separator; dotted builds the two-part
    // values the same way.
    const auto dotted = [] (const char* a, const char* b) { return juce::String (a) + dot + b; };
    EXPECT_EQ (face->getReadout().value, juce::String ("1/8 d"));
    EXPECT_EQ (face->getReadout().mode, juce::String ("sync") + dot + "live" + dot + "daw");
    EXPECT_EQ (face->getLengthGlass().value, dotted ("1/8 d", "375 ms"));
    EXPECT_EQ (face->getLengthGlass().subtext, juce::String ("at 120 bpm"));
    EXPECT_EQ (face->getRefreshGlass().value, juce::String ("every window"));
    EXPECT_EQ (face->getRefreshGlass().subtext, juce::String ("a new buffer each window"));
    EXPECT_EQ (face->getReverbGlass().value, juce::String ("rt60 5.8 s"));
    EXPECT_EQ (face->getReverbGlass().subtext, juce::String ("swells in over 375 ms"));
    EXPECT_EQ (face->getLatencyGlass().value, dotted ("live", "0 smp"));
    EXPECT_EQ (face->getLatencyGlass().subtext, juce::String ("the reverse arrives after the note"));
    EXPECT_EQ (face->getModuleGlass().value, juce::String ("gate"));
    EXPECT_EQ (face->getPresetGlass().name, juce::String ("default"));
    EXPECT_EQ (labelOf ("refreshMs"), juce::String ("every window"));
    EXPECT_TRUE (headerButton ("compareA")->getToggleState());
    EXPECT_FALSE (headerButton ("compareB")->getToggleState());
}

TEST_F (Panel, LockedLatencyShowsOnceTheProcessorReportsIt)
{
    set ("align", 1.0f);
    // Latency is only reported once the processor handles its async update, and the header shows
    // it only after updateScreens.
    processor.handleAsyncUpdate();
    face->updateScreens();
    const auto latency = processor.getReportedLatency();
    ASSERT_GT (latency, 0);
    EXPECT_EQ (face->getLatencyGlass().value, juce::String ("locked") + dot + juce::String (latency) + " smp");
    EXPECT_EQ (face->getReadout().mode, juce::String ("sync") + dot + "locked" + dot + "daw");
}

TEST_F (Panel, TickSetsTheTimelinesCrossfadeShareAndFreeze)
{
    // Free length is used so that the timeline's crossfade share depends on lengthMs and xfade
    // alone. tick copies both the share and the freeze switch into the timeline.
    set ("lengthSync", 0.0f);
    set ("lengthMs", 500.0f);
    set ("xfade", 10.0f);
    face->tick();
    EXPECT_FLOAT_EQ (face->getTimeline()->crossfadeFraction, 0.005f);
    set ("xfade", 300.0f);
    set ("freeze", 1.0f);
    face->tick();
    EXPECT_FLOAT_EQ (face->getTimeline()->crossfadeFraction, 0.0625f);
    EXPECT_TRUE (face->getTimeline()->freeze);
}

TEST_F (Panel, SyncedKnobsFollowTheirSwitchWithinOneTick)
{
    // By default the length knob is bound to lengthDiv, and each sync change rebinds it within one
    // tick. rdlyTime is checked against whatever rdlySync holds, treating any value above 0.5 as
    // on.
    EXPECT_EQ (face->parameterBehind ("lengthMs"), juce::String ("lengthDiv"));
    set ("lengthSync", 0.0f);
    face->tick();
    EXPECT_EQ (face->parameterBehind ("lengthMs"), juce::String ("lengthMs"));
    set ("lengthSync", 1.0f);
    face->tick();
    EXPECT_EQ (face->parameterBehind ("lengthMs"), juce::String ("lengthDiv"));
    EXPECT_EQ (face->parameterBehind ("rdlyTime"), processor.apvts.getRawParameterValue ("rdlySync")->load() > 0.5f
                                                       ? juce::String ("rdlyDiv")
                                                       : juce::String ("rdlyTime"));
}

TEST_F (Panel, RebindingWaitsForTheDragToEndSoGesturesBalance)
{
    set ("lengthSync", 0.0f);
    face->tick();
    auto* knob = widget<juce::Slider> ("lengthMs");
    ASSERT_EQ (face->parameterBehind ("lengthMs"), juce::String ("lengthMs"));

    const auto centre = knob->getLocalBounds().getCentre().toFloat();
    knob->mouseDown (mouseOn (*knob, centre, centre));
    knob->mouseDrag (mouseOn (*knob, centre.translated (0.0f, -20.0f), centre));
    set ("lengthSync", 1.0f);
    face->tick();
    // The rebind is put off while the knob is held, so the drag's begin and end gestures both go
    // to lengthMs.
    EXPECT_EQ (face->parameterBehind ("lengthMs"), juce::String ("lengthMs"));  // held: not rebound yet
    knob->mouseDrag (mouseOn (*knob, centre.translated (0.0f, -40.0f), centre));
    knob->mouseUp (mouseOn (*knob, centre.translated (0.0f, -40.0f), centre));

    for (const auto* id : { "lengthMs", "lengthDiv" })
        EXPECT_EQ (gestures.begins (id), gestures.ends (id)) << id;
    // Each parameter's begins and ends must match, and only one gesture was opened on lengthMs, so
    // the whole drag counted as one gesture.
    EXPECT_EQ (gestures.begins ("lengthMs"), 1);

    face->tick();
    // Once the drag has ended, the next tick applies the rebind that was put off.
    EXPECT_EQ (face->parameterBehind ("lengthMs"), juce::String ("lengthDiv"));
}

TEST_F (Panel, ValueLabelsShowTidiedValueTextsAndLearnStates)
{
    set ("mix", 50.0f);
    face->tick();
    // The label shows the same text that textForParameter gives. An unknown parameter gives an
    // empty text, and a retired one gives "waits".
    EXPECT_EQ (labelOf ("mix"), face->textForParameter ("mix"));
    EXPECT_EQ (face->textForParameter ("noSuchParameter"), juce::String());
    EXPECT_EQ (face->textForParameter ("fill"), juce::String ("waits"));
}
} // namespace
} // namespace twv::test
