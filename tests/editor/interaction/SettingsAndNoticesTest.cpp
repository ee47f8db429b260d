/*
 * Tests the face's settings menu and the notices overlay. The menu tests size the face, build the
 * menu with buildSettingsMenu, and then read item texts, ticks, separators and enabled flags. They
 * drive picks through settingsMenuPicked with item IDs, and they use a face built with null
 * arguments to see which items grey out. The overlay tests open an ostnotices::Overlay, check the
 * card layout from cardFor and the child views, and close it by Escape, by a backdrop click and by
 * dismiss. They run the message loop to see when the views are freed.
 */
#include "editor/interaction/InteractionFixture.h"

#include "editor/notices/Overlay.h"
#include "editor/window/TWVEditor.h"

namespace twv::test
{
namespace
{
// The text is built from UTF-8 bytes so that juce::String decodes the non-ASCII ending as UTF-8,
// and the comparison with the menu item text then matches exactly.
const juce::String kNoticesItem = juce::String (juce::CharPointer_UTF8 ("third-party notices\xe2\x80\xa6"));

using SettingsMenu = PanelFixture;

// Only items in the submenu named "window size" are looked at. An empty result means no size is
// ticked for the current width.
std::vector<int> tickedSizes (const juce::PopupMenu& menu)
{
    std::vector<int> ticked;
    for (const auto* item : itemsOf (menu))
        if (item->subMenu != nullptr && item->text == "window size")
            for (const auto* size : itemsOf (*item->subMenu))
                if (size->isTicked)
                    ticked.push_back (size->itemID);
    return ticked;
}
} // namespace

TEST_F (SettingsMenu, WindowSizeTickFollowsWidth)
{
    // The tick is expected to follow how close the width is to a size, not to need an exact match.
    // 1010 still ticks 300 and 1250 ticks 325, while 1040 lies between sizes and ticks nothing.
    const std::vector<std::pair<int, std::vector<int>>> cases { { 1250, { 325 } }, { 1010, { 300 } }, { 1040, {} },
                                                                { 750, { 275 } },  { 2000, { 400 } } };
    for (const auto& [width, expected] : cases)
    {
        face->setSize (width, 962);
        EXPECT_EQ (tickedSizes (face->buildSettingsMenu()), expected) << width;
    }
}

TEST_F (SettingsMenu, SizeItemsCallTheScaleHook)
{
    std::vector<float> scales;
    face->onWindowScale = [&scales] (float scale) { scales.push_back (scale); };
    // Only the five size IDs may reach onWindowScale, in the order they are picked; IDs 0, 1, 3
    // and 5 must not call it. The pairs show 275 giving 0.75, 300 giving 1.0 and 400 giving 2.0.
    for (const auto id : { 275, 300, 325, 350, 400, 0, 1, 3, 5 })
        face->settingsMenuPicked (id);
    EXPECT_EQ (scales, (std::vector<float> { 0.75f, 1.0f, 1.25f, 1.5f, 2.0f }));
}

TEST_F (SettingsMenu, ItemsInOrderAndGreyedWithoutHookOrService)
{
    face->setSize (1000, 962);
    auto menu = face->buildSettingsMenu();
    std::vector<juce::String> texts;
    int separators = 0;
    for (const auto* item : itemsOf (menu))
    {
        if (item->isSeparator)
        {
            ++separators;
            continue;
        }
        texts.push_back (item->text);
    }
    const std::vector<juce::String> expected { "window size",
                                               "midi",
                                               "right-click a control to learn it",
                                               "clear all midi mappings",
                                               "rack",
                                               "alt-drag a knob to set its sweep",
                                               "tidewend, version 1.0.1" };
    EXPECT_EQ (texts, expected);
    // The face alone adds one separator; the editor test expects one more.
    EXPECT_EQ (separators, 1);
    EXPECT_TRUE (itemWithText (menu, "clear all midi mappings")->isEnabled);
    // The version line and the learn hint are information only, so they are disabled.
    EXPECT_FALSE (itemWithText (menu, "tidewend, version 1.0.1")->isEnabled);
    EXPECT_FALSE (itemWithText (menu, "right-click a control to learn it")->isEnabled);
    // The fixture's face has no onWindowScale set here, so every size item is expected to be
    // greyed out.
    for (const auto* item : itemsOf (menu))
        if (item->subMenu != nullptr)
            for (const auto* size : itemsOf (*item->subMenu))
                EXPECT_FALSE (size->isEnabled) << size->text;

    // The face is built with null for its last two arguments and given a scale hook. Its clear
    // item must be greyed out while its size items are enabled, and picking clear anyway must go
    // through without failing.
    Face bare (processor.apvts, processor.timelineRing, nullptr, nullptr);
    bare.onWindowScale = [] (float) {};
    auto bareMenu = bare.buildSettingsMenu();
    EXPECT_FALSE (itemWithText (bareMenu, "clear all midi mappings")->isEnabled);
    bare.settingsMenuPicked (Face::clearMidiMappingsItem);
    for (const auto* item : itemsOf (bareMenu))
        if (item->subMenu != nullptr)
            for (const auto* size : itemsOf (*item->subMenu))
                EXPECT_TRUE (size->isEnabled) << size->text;
}

TEST_F (SettingsMenu, ClearAllForgetsEveryMapping)
{
    // Feeding a controller message while learning moves the manager to captured, and completeLearn
    // then binds that controller to "mix", so a real mapping exists to be cleared.
    processor.midiLearn.startLearn();
    feedController (processor, 74, 1, 64);
    ASSERT_TRUE (waitForLearnState (processor.midiLearn, MidiLearnManager::captured));
    processor.midiLearn.completeLearn ("mix");
    int cc = -1, channel = -1;
    ASSERT_TRUE (processor.midiLearn.getMappingFor ("mix", cc, channel));
    face->settingsMenuPicked (Face::clearMidiMappingsItem);
    EXPECT_FALSE (processor.midiLearn.getMappingFor ("mix", cc, channel));
}

TEST_F (SettingsMenu, EditorAddsTheNoticesItemThatOpensTheOverlay)
{
    // createEditor hands back a raw pointer; the unique_ptr makes the test own the editor and lets
    // it destroy the editor at a chosen moment.
    auto* editor = dynamic_cast<TWVEditor*> (processor.createEditor());
    ASSERT_NE (editor, nullptr);
    std::unique_ptr<TWVEditor> owner (editor);
    auto menu = editor->getFace().buildSettingsMenu();
    int separators = 0;
    for (const auto* item : itemsOf (menu))
        separators += item->isSeparator ? 1 : 0;
    // There are two separators because the editor adds one to the face's single separator.
    EXPECT_EQ (separators, 2);
    const auto* notices = itemWithText (menu, kNoticesItem);
    ASSERT_NE (notices, nullptr);
    ASSERT_TRUE (notices->action != nullptr);
    EXPECT_FALSE (editor->getNotices().isVisible());
    notices->action();
    EXPECT_TRUE (editor->getNotices().isVisible());
    // When opened, the overlay covers the whole editor.
    EXPECT_EQ (editor->getNotices().getBounds(), editor->getLocalBounds());
    // More than 1000 characters shows that the notices text was actually loaded into the view.
    EXPECT_GT (editor->getNotices().getTextView()->getText().length(), 1000);

    // Picked after the editor closed: the overlay is gone and nothing happens.
    auto lateAction = notices->action;
    // The editor is destroyed before the copied action runs, so the action outlives the editor
    // that added it.
    owner.reset();
    lateAction();
}

struct NoticesOverlay : JuceTest
{
    // Each test gets a fresh overlay that is not attached to any window.
    ostnotices::Overlay overlay;
};

TEST_F (NoticesOverlay, CardTextAndButtonFollowTheWindow)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<int> card;
    };
    // For 1000 x 962 the card is 720 x 560, centred at x = (1000 − 720) / 2 = 140 and y = (962 −
    // 560) / 2 = 201. At 750 wide the card narrows to 710, leaving 20 on each side. At 200 x 150
    // it takes the full width and is 160 tall, so its top is (150 − 160) / 2 = −5.
    for (const auto& c : { Case { 1000, 962, { 140, 201, 720, 560 } }, Case { 750, 722, { 20, 81, 710, 560 } },
                           Case { 2000, 1924, { 640, 682, 720, 560 } }, Case { 200, 150, { 0, -5, 200, 160 } } })
        EXPECT_EQ (ostnotices::Overlay::cardFor ({ 0, 0, c.w, c.h }), c.card) << c.w << " x " << c.h;

    overlay.setSize (1000, 962);
    overlay.open();
    ASSERT_NE (overlay.getTextView(), nullptr);
    // The text view sits 16 in from the card's left (156 − 140) and 44 below its top, and is 688
    // wide, so its right edge is 844. The close button's right edge is 748 + 96 = 844, which lines
    // up with the text view.
    EXPECT_EQ (overlay.getTextView()->getBounds(), juce::Rectangle<int> (156, 245, 688, 460));
    EXPECT_EQ (overlay.getCloseButton()->getBounds(), juce::Rectangle<int> (748, 715, 96, 28));
    EXPECT_TRUE (overlay.getTextView()->isReadOnly());
    EXPECT_EQ (overlay.getCloseButton()->getButtonText(), "Close");

    const auto shot = overlay.createComponentSnapshot (overlay.getLocalBounds());
    // create() makes the file and its folders if they are missing. A FileOutputStream opens an
    // existing file at its end, so setPosition(0) and truncate() are needed to drop the old image
    // before writing.
    juce::File (TWV_BINARY_DIR).getChildFile ("screenshots/notices-overlay.png").create();
    juce::FileOutputStream out (juce::File (TWV_BINARY_DIR).getChildFile ("screenshots/notices-overlay.png"));
    out.setPosition (0);
    out.truncate();
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (shot, out));
}

TEST_F (NoticesOverlay, EscapeClosesOtherKeysPassOn)
{
    overlay.setSize (1000, 962);
    overlay.open();
    // Returning false for other keys lets them pass on to parent components.
    EXPECT_FALSE (overlay.keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (overlay.isVisible());
}

TEST_F (NoticesOverlay, BackdropClickClosesCardClickDoesNot)
{
    overlay.setSize (1000, 962);
    overlay.open();
    // The point (150, 220) lies inside the card, which spans 140..860 by 201..761. The point with
    // x 860 is on the card's right edge, which juce::Rectangle::contains excludes, so it counts as
    // backdrop and closes the overlay.
    overlay.mouseDown (mouseOn (overlay, { 150.0f, 220.0f }, { 150.0f, 220.0f }));
    EXPECT_TRUE (overlay.isVisible());
    overlay.mouseDown (mouseOn (overlay, { 860.0f, 400.0f }, { 860.0f, 400.0f }));
    EXPECT_FALSE (overlay.isVisible());
}

TEST_F (NoticesOverlay, ReopenedBeforeTheLoopRunsKeepsTheView)
{
    overlay.setSize (1000, 962);
    // Reopening before the message loop runs must keep the same text view, so the clean-up queued
    // by dismiss must not free views that are back in use.
    overlay.open();
    auto* first = overlay.getTextView();
    overlay.dismiss();
    overlay.open();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (overlay.getTextView(), first);

    // A dismiss that is followed by a loop run frees both views, and the getters then return null.
    overlay.dismiss();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (overlay.getTextView(), nullptr);
    EXPECT_EQ (overlay.getCloseButton(), nullptr);
}

TEST (NoticesOverlayLifetime, CleanUpAfterTheOverlayIsGoneDoesNothing)
{
    ensureJuce();
    // The overlay is destroyed while its clean-up is still queued; running the loop afterwards
    // must then do nothing.
    auto overlay = std::make_unique<ostnotices::Overlay>();
    overlay->open();
    overlay->dismiss();
    overlay.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}
} // namespace twv::test
