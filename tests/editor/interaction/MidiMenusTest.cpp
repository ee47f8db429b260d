/*
 * Tests the right-click MIDI menu on the panel's controls and the learn service behind it, using
 * the panel fixture with its processor. The helpers list a control's menu as ID and text pairs and
 * start a learn through the menu. They then feed a controller through the processor's audio block
 * and run the message loop until the service reports learned. The panel's tick is called by hand
 * to move its labels and flash along. The tests cover the menu items for each mapping state, a
 * controller moving to another parameter, the flash's lifetime, a pending learn being retargeted,
 * controls with no menu and closing the panel mid-learn.
 */
#include "editor/interaction/InteractionFixture.h"

namespace twv::test
{
namespace
{
struct MidiMenus : PanelFixture
{
    // Looks up a control by its element ID through the fixture and returns its component.
    juce::Component* component (const juce::String& id) const { return control (id).component.get(); }

    int indexOf (const juce::String& id) const { return face->controlIndexFor (component (id)); }

    // Separators are dropped so the tests compare only IDs and texts. For example, an unmapped
    // control gives {1, "midi learn"} and {3, "clear all midi mappings"}.
    std::vector<std::pair<int, juce::String>> menuOf (const juce::String& id) const
    {
        std::vector<std::pair<int, juce::String>> items;
        const auto menu = face->buildMidiMenu (component (id));
        for (const auto* item : itemsOf (menu))
            if (! item->isSeparator)
                items.emplace_back (item->itemID, item->text);
        return items;
    }

    // "midi learn" on a control, then a controller through the processor until the learn lands.
    void learn (const juce::String& id, int cc, int channel)
    {
        face->midiMenuPicked (component (id), Face::midiLearnItem);
        // One tick makes the control's label show that the panel is listening before the
        // controller arrives.
        face->tick();
        EXPECT_EQ (labelOf (id), "move a cc") << id;
        // The value 64 plays no part here; the tests read back only the CC number and channel.
        feedController (processor, cc, channel, 64);
        // The learn completes on the message loop, so the loop runs until the service reports
        // learned or a second passes.
        ASSERT_TRUE (waitForLearnState (processor.midiLearn, MidiLearnManager::learned)) << id;
    }

    void ticks (int count) const
    {
        for (int i = 0; i < count; ++i)
            face->tick();
    }
};

// Item 2, the forget entry, appears only while the control has a mapping.
const std::vector<std::pair<int, juce::String>> kUnmappedMenu { { 1, "midi learn" }, { 3, "clear all midi mappings" } };
} // namespace

TEST_F (MidiMenus, MappedControllerShowsAndForgets)
{
    EXPECT_EQ (menuOf ("mix"), kUnmappedMenu);
    learn ("mix", 74, 1);
    const std::vector<std::pair<int, juce::String>> mapped { { 1, "midi learn" },
                                                             { 2, "forget cc 74 (ch 1)" },
                                                             { 3, "clear all midi mappings" } };
    EXPECT_EQ (menuOf ("mix"), mapped);
    // Forgetting removes the mapping, so the menu drops back to its two items.
    face->midiMenuPicked (component ("mix"), Face::forgetControllerItem);
    EXPECT_EQ (menuOf ("mix"), kUnmappedMenu);
}

TEST_F (MidiMenus, LearnedControllerDrivesItsParameterAndMovesFromAnother)
{
    learn ("mix", 74, 1);
    // Values fed through the processor reach the parameter once applyPendingValues is called, here
    // called directly. CC 0 gives mix 0 and CC 127 gives 100.
    feedController (processor, 74, 1, 0);
    processor.midiLearn.applyPendingValues();
    EXPECT_FLOAT_EQ (get ("mix"), 0.0f);
    feedController (processor, 74, 1, 127);
    processor.midiLearn.applyPendingValues();
    EXPECT_FLOAT_EQ (get ("mix"), 100.0f);

    // Learning CC 74 on output takes it away from mix, so mix loses its forget item and output
    // gains one.
    learn ("output", 74, 1);
    EXPECT_EQ (menuOf ("mix"), kUnmappedMenu);
    EXPECT_EQ (menuOf ("output").size(), 3u);

    // A new controller for a mapped parameter replaces its old one.
    learn ("output", 20, 3);
    // Both start at -1 so that an out-parameter left untouched would fail the checks below.
    int cc = -1, channel = -1;
    ASSERT_TRUE (processor.midiLearn.getMappingFor ("output", cc, channel));
    EXPECT_EQ (cc, 20);
    EXPECT_EQ (channel, 3);
}

TEST_F (MidiMenus, FlashShowsForThirtyTicksAndMovesToTheNewestLearn)
{
    learn ("mix", 74, 1);
    face->tick();
    // Once the learn lands, the next tick shows the learned CC in the control's label.
    EXPECT_EQ (labelOf ("mix"), "cc 74");
    ticks (10);
    learn ("output", 75, 1);
    face->tick();
    // A second learn moves the flash to the newest control, and mix's label stops showing its CC
    // straight away.
    EXPECT_EQ (face->getFlashControl(), indexOf ("output"));
    EXPECT_EQ (labelOf ("output"), "cc 75");
    EXPECT_NE (labelOf ("mix"), "cc 74");
    // The panel's own timer may tick once or twice while the learn is awaited.
    int shown = 1;
    while (labelOf ("output") == "cc 75" && shown <= Face::kFlashTicks)
    {
        face->tick();
        ++shown;
    }
    EXPECT_GE (shown, Face::kFlashTicks - 2);
    EXPECT_LE (shown, Face::kFlashTicks);
    EXPECT_EQ (face->getFlashControl(), -1);
}

TEST_F (MidiMenus, NewLearnRetargets)
{
    // A second learn request before any controller arrives moves the pending learn. The controller
    // then maps output, and mix stays unmapped.
    face->midiMenuPicked (component ("mix"), Face::midiLearnItem);
    face->midiMenuPicked (component ("output"), Face::midiLearnItem);
    face->tick();
    EXPECT_EQ (labelOf ("output"), "move a cc");
    EXPECT_NE (labelOf ("mix"), "move a cc");
    feedController (processor, 30, 2, 64);
    ASSERT_TRUE (waitForLearnState (processor.midiLearn, MidiLearnManager::learned));
    int cc = -1, channel = -1;
    EXPECT_TRUE (processor.midiLearn.getMappingFor ("output", cc, channel));
    EXPECT_FALSE (processor.midiLearn.getMappingFor ("mix", cc, channel));
}

TEST_F (MidiMenus, NoMenuForUnitLinkOrWaitingControls)
{
    // The unit controls and those with a waiting note get no MIDI menu. This list checks them by
    // name, and the next test covers every other control.
    for (const auto* id : { "unit", "unitLink", "duck", "fill", "rdlyPingPong", "rvbSpill" })
        EXPECT_TRUE (menuOf (id).empty()) << id;
}

TEST_F (MidiMenus, EveryControlBoundToAParameterOffersLearnOthersNothing)
{
    for (const auto& c : face->getControls())
    {
        const juce::String id (c.element->id);
        // Skips the same controls as the test above, then requires a menu exactly when the
        // control's parameter ID resolves to a processor parameter.
        if (id == "unit" || id == "unitLink" || Face::waitingNote (id).isNotEmpty())
            continue;
        const auto bound = processor.apvts.getParameter (face->paramIdOf (c)) != nullptr;
        EXPECT_EQ (menuOf (id).empty(), ! bound) << id;
    }
}

TEST_F (MidiMenus, OnlyThePopUpClickOpensTheMenu)
{
    auto* mix = component ("mix");
    const juce::Point<float> at (2.0f, 2.0f);
    // A ctrl-left click is not a pop-up click, so no modal menu appears. The two framework checks
    // below confirm which modifiers count as a pop-up click.
    face->mouseDown (mouseOn (*mix, at, at,
                              juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier)));
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_FALSE (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier)
                      .isPopupMenu());
    EXPECT_TRUE (juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier).isPopupMenu());
}

TEST_F (MidiMenus, ClosingMidLearnLeavesTheServiceIdleAndMappingsWorking)
{
    learn ("mix", 74, 1);
    // A second learn leaves the service listening when the panel closes. Destroying the panel must
    // return the service to idle and clear its state callback, while the earlier mapping keeps
    // working.
    face->midiMenuPicked (component ("output"), Face::midiLearnItem);
    ASSERT_EQ (processor.midiLearn.state, MidiLearnManager::listening);
    face.reset();
    EXPECT_EQ (processor.midiLearn.state, MidiLearnManager::idle);
    EXPECT_TRUE (processor.midiLearn.onStateChange == nullptr);

    feedController (processor, 74, 1, 0);
    // Runs the loop so any queued messages are delivered before checking that the service stayed
    // idle.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    processor.midiLearn.applyPendingValues();
    EXPECT_FLOAT_EQ (get ("mix"), 0.0f);
    EXPECT_EQ (processor.midiLearn.state, MidiLearnManager::idle);
    int cc = -1, channel = -1;
    EXPECT_FALSE (processor.midiLearn.getMappingFor ("output", cc, channel));
}

TEST (MidiMenusWithoutService, NoMenuAtAll)
{
    // With no learn service, passed as a null pointer, every control's menu must be empty.
    ensureJuce();
    OSTidewendAudioProcessor processor;
    Face face (processor.apvts, processor.timelineRing, nullptr, nullptr);
    for (const auto& c : face.getControls())
        EXPECT_EQ (face.buildMidiMenu (c.component.get()).getNumItems(), 0) << c.element->id;
}
} // namespace twv::test
