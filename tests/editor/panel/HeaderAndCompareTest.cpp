/*
 * Drives the panel header through PanelFixture's click, set, get and headerButton helpers. It
 * checks preset stepping with wrap-around, undo and redo by button and by key, the help button's
 * browser hook, and the A/B compare buttons against processor.abCompare.liveIsB and the history's
 * undo step count. A last fixture builds a Face over another processor's tree, to check that the
 * header still works when no A/B store is there.
 */
#include "PanelFixture.h"

#include "plugin/state/ABCompare.h"

namespace twv::test
{
namespace
{
using Header = PanelFixture;

// The factory presets in menu order: category by category, in file order within each.
std::vector<int> menuOrder (const PresetManager& presets)
{
    // For each category name in getCategoryNames order, it scans every factory preset and collects
    // the indices in that category. This keeps file order inside a category. For example,
    // categories {"b", "a", "b"} with names {"a", "b"} give {1, 0, 2}. A preset whose category is
    // not among the names is left out.
    std::vector<int> order;
    const auto categories = presets.getFactoryPresetCategories();
    for (const auto& category : presets.getCategoryNames())
        for (int i = 0; i < categories.size(); ++i)
            if (categories[i] == category)
                order.push_back (i);
    return order;
}

TEST_F (Header, NextOnTheLastPresetWrapsAndEachStepUndoes)
{
    const auto order = menuOrder (*presets);
    ASSERT_FALSE (order.empty());
    const auto names = presets->getFactoryPresetNames();

    // Loading a preset directly does not refresh the header, so updateScreens is called before the
    // glass is read.
    presets->loadFactoryPreset (order.back());
    face->updateScreens();
    const auto lastName = names[order.back()].toLowerCase();
    EXPECT_EQ (face->getPresetGlass().name, lastName);
    EXPECT_EQ (face->getPresetGlass().tag, juce::String ("factory"));

    // Next on the last preset in menu order wraps to the first one in menu order, which is not
    // necessarily index 0.
    click ("presetNext");
    EXPECT_EQ (presets->getCurrentFactoryPresetIndex(), order.front());
    EXPECT_EQ (face->getPresetGlass().name, names[order.front()].toLowerCase());

    click ("undo");
    EXPECT_EQ (face->getPresetGlass().name, lastName);
}

TEST_F (Header, PreviousFromAUserPresetLoadsTheLastAndUndoes)
{
    const auto order = menuOrder (*presets);
    set ("mix", 37.0f);
    // An index of -1 makes the display treat the state as a user one with no factory preset, which
    // the assert below confirms before Previous is tried.
    presets->restorePresetDisplayState (-1);
    face->updateScreens();
    const auto before = face->getPresetGlass().name;
    ASSERT_LT (presets->getCurrentFactoryPresetIndex(), 0);

    click ("presetPrev");
    EXPECT_EQ (presets->getCurrentFactoryPresetIndex(), order.back());
    EXPECT_EQ (face->getPresetGlass().tag, juce::String ("factory"));

    // Undo of the preset step restores both the parameter value set before it and the empty tag of
    // the user display.
    click ("undo");
    EXPECT_FLOAT_EQ (get ("mix"), 37.0f);
    EXPECT_EQ (face->getPresetGlass().name, before);
    EXPECT_TRUE (face->getPresetGlass().tag.isEmpty());

    click ("redo");
    EXPECT_EQ (presets->getCurrentFactoryPresetIndex(), order.back());
}

// Starting from the fixture's default state, undo and redo with an empty history must leave both
// the values and the "default" preset name alone.
TEST_F (Header, UndoWithNothingToUndoChangesNothing)
{
    const auto mix = get ("mix");
    click ("undo");
    click ("redo");
    EXPECT_FLOAT_EQ (get ("mix"), mix);
    EXPECT_EQ (face->getPresetGlass().name, juce::String ("default"));
}

TEST_F (Header, HelpOpensTheManualThroughTheBrowserSeam)
{
    juce::URL opened;
    // launchBrowser is a replaceable function, so the test records the URL here instead of opening
    // a browser.
    face->launchBrowser = [&opened] (const juce::URL& url) { opened = url; };
    click ("help");
    EXPECT_TRUE (opened.toString (false).startsWith ("https://"));
}

// A is live from the start, so clicking its lit button must neither switch anything nor add a
// history step.
TEST_F (Header, ClickingTheLitCompareButtonAddsNoStep)
{
    const auto steps = face->getHistory().undoStepCount();
    click ("compareA");
    EXPECT_EQ (face->getHistory().undoStepCount(), steps);
    EXPECT_TRUE (headerButton ("compareA")->getToggleState());
    EXPECT_FALSE (headerButton ("compareB")->getToggleState());
    EXPECT_FALSE (processor.abCompare.liveIsB.load());
}

// Each switch is one undo step. Going back to A brings back A's 20, while the 80 set on B is kept
// aside.
TEST_F (Header, SwitchingToBAndBackRestoresAWithTwoSteps)
{
    set ("mix", 20.0f);
    const auto steps = face->getHistory().undoStepCount();
    click ("compareB");
    EXPECT_TRUE (processor.abCompare.liveIsB.load());
    EXPECT_TRUE (headerButton ("compareB")->getToggleState());
    EXPECT_FALSE (headerButton ("compareA")->getToggleState());
    set ("mix", 80.0f);
    click ("compareA");
    EXPECT_FLOAT_EQ (get ("mix"), 20.0f);
    EXPECT_EQ (face->getHistory().undoStepCount(), steps + 2);
    EXPECT_TRUE (headerButton ("compareA")->getToggleState());
}

TEST_F (Header, UndoAfterSwitchingWritesAsValuesBackButLeavesBLive)
{
    set ("mix", 20.0f);
    click ("compareB");
    set ("mix", 80.0f);
    // The checkpoint records the 80 set on B as its own step. Two undos then step back past it and
    // past the switch to reach 20. The live side stays B, because undo writes values back and does
    // not switch.
    face->getHistory().checkpoint();
    click ("undo");
    click ("undo");
    EXPECT_FLOAT_EQ (get ("mix"), 20.0f);
    EXPECT_TRUE (processor.abCompare.liveIsB.load());
    EXPECT_TRUE (headerButton ("compareB")->getToggleState());
}

TEST_F (Header, CopyWithALiveKeepsTheLiveValuesAndItsStepIsSkipped)
{
    set ("mix", 20.0f);
    face->getHistory().checkpoint();
    set ("mix", 30.0f);
    // The copy leaves the live values at 30 and stores them as B. Its step is skipped by undo, so
    // the single undo below goes straight back to the checkpointed 20.
    click ("compareCopy");
    EXPECT_FLOAT_EQ (get ("mix"), 30.0f);
    EXPECT_FALSE (processor.abCompare.liveIsB.load());
    EXPECT_TRUE (headerButton ("compareA")->getToggleState());
    click ("undo");
    EXPECT_FLOAT_EQ (get ("mix"), 20.0f);

    // B now holds the copy: switching to it brings the copied value.
    set ("mix", 55.0f);
    click ("compareB");
    EXPECT_FLOAT_EQ (get ("mix"), 30.0f);
}

juce::KeyPress keyPress (int code, int mods, juce::juce_wchar text)
{
    return { code, juce::ModifierKeys (mods), text };
}

// Undo is recognised by key code and modifiers rather than by text. Command plus Z undoes whether
// the text is the control character 0x1A or 'z'. Adding shift, or using command plus Y, redoes.
// Command, shift and Y together, command and alt with Z, and Z or Y without command must all be
// refused and leave mix at 60.
TEST_F (Header, KeyboardUndoAndRedoByKeyCodeAsEachPlatformDeliversThem)
{
    const auto command = juce::ModifierKeys::commandModifier;
    const auto shift = juce::ModifierKeys::shiftModifier;
    const auto alt = juce::ModifierKeys::altModifier;

    set ("mix", 20.0f);
    face->getHistory().checkpoint();
    set ("mix", 60.0f);

    EXPECT_TRUE (face->keyPressed (keyPress ('Z', command, 0x1A)));  // X11 sends the control character
    EXPECT_FLOAT_EQ (get ("mix"), 20.0f);
    EXPECT_TRUE (face->keyPressed (keyPress ('Z', command | shift, 0x1A)));
    EXPECT_FLOAT_EQ (get ("mix"), 60.0f);
    EXPECT_TRUE (face->keyPressed (keyPress ('z', command, 'z')));
    EXPECT_FLOAT_EQ (get ("mix"), 20.0f);
    EXPECT_TRUE (face->keyPressed (keyPress ('Y', command, 0x19)));
    EXPECT_FLOAT_EQ (get ("mix"), 60.0f);

    for (const auto& ignored : { keyPress ('Y', command | shift, 0x19), keyPress ('Z', command | alt, 0x1A),
                                 keyPress ('Z', 0, 'z'), keyPress ('Y', 0, 'y') })
    {
        EXPECT_FALSE (face->keyPressed (ignored)) << ignored.getTextDescription();
        EXPECT_FLOAT_EQ (get ("mix"), 60.0f);
    }
}

// A preset step recorded by the Next button is undone by the keyboard as well, and the preset name
// goes back with the values.
TEST_F (Header, KeyboardUndoAfterAPresetStepRestoresTheName)
{
    click ("presetNext");
    const auto stepped = face->getPresetGlass().name;
    ASSERT_NE (stepped, juce::String ("default"));
    EXPECT_TRUE (face->keyPressed (keyPress ('Z', juce::ModifierKeys::commandModifier, 0x1A)));
    EXPECT_EQ (face->getPresetGlass().name, juce::String ("default"));
}

// A panel on a tree of another processor: no A/B store, no unit handlers, no fire.
struct ForeignPanel : JuceTest
{
    SmallProcessor other;
    Face face { other.apvts, ring, nullptr, nullptr };
    TimelineRing ring;
};

// On a foreign tree both compare buttons stay unlit and clicking them does nothing. All
// kControlCount controls are still built and the preset glass reads "init". Fire gets no click
// handler, and tick must still run without the product's processor.
TEST_F (ForeignPanel, LosesOnlyWhatNeedsTheProductsProcessor)
{
    auto* a = dynamic_cast<juce::Button*> (face.findChildWithID ("compareA"));
    auto* b = dynamic_cast<juce::Button*> (face.findChildWithID ("compareB"));
    ASSERT_NE (a, nullptr);
    EXPECT_FALSE (a->getToggleState());
    EXPECT_FALSE (b->getToggleState());
    dynamic_cast<juce::Button*> (face.findChildWithID ("compareCopy"))->onClick();
    a->onClick();
    b->onClick();
    EXPECT_FALSE (b->getToggleState());
    EXPECT_EQ (face.getControls().size(), static_cast<size_t> (Face::kControlCount));
    EXPECT_EQ (face.getPresetGlass().name, juce::String ("init"));
    auto* fire = dynamic_cast<juce::Button*> (face.widgetFor ("fire"));
    EXPECT_FALSE (fire->onClick != nullptr);
    face.tick();
}
} // namespace
} // namespace twv::test
