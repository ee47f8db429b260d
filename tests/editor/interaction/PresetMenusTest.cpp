/*
 * Tests the preset menu, the preset file menu and the load and save dialogs on a panel whose home
 * folder is a scratch folder. The fixture captures each file dialog so a test can answer it with
 * choose. A snapshot of mix, output, preset name and undo depth lets the tests prove that a failed
 * load changes nothing. The menu tests walk items without showing them: categories in bank order
 * with their factory presets, the ticks on the current preset, and IDs that trigger no action. The
 * dialog tests cover the request fields, the extension added on save, the notices for failed saves
 * and loads, cancelling, and a dialog finished after the panel closed.
 */
#include "editor/interaction/InteractionFixture.h"

#include "plugin/presets/PresetFileReader.h"

namespace twv::test
{
namespace
{
// The ellipsis character, built from its code point, which ends the texts of the items that open
// dialogs.
const juce::String kEllipsis = juce::String::charToString (static_cast<juce::juce_wchar> (0x2026));

struct PresetMenus : InteractionFixture
{
    // The snapshot a failed load must leave: values, name and undo history.
    struct Unchanged
    {
        float mix, output;
        juce::String name;
        int undoSteps;
    };

    Unchanged now() const
    {
        return { get ("mix"), get ("output"), presets->getCurrentPresetName(), face->getHistory().undoStepCount() };
    }

    // The comparisons are exact, because a failed load must not touch the values at all.
    void expectSame (const Unchanged& before) const
    {
        const auto after = now();
        EXPECT_EQ (after.mix, before.mix);
        EXPECT_EQ (after.output, before.output);
        EXPECT_EQ (after.name, before.name);
        EXPECT_EQ (after.undoSteps, before.undoSteps);
    }

    // Saves the current state through the save dialog, answers it with a file in the scratch home,
    // and returns that file for later loads.
    juce::File savedGoodPreset (const juce::String& name)
    {
        face->savePresetAs();
        const auto file = folder.getChildFile (name + ".twvpreset");
        choose (file);
        return file;
    }
};
} // namespace

TEST_F (PresetMenus, PresetMenuHoldsEveryCategoryInBankOrder)
{
    const auto menu = face->buildPresetMenu();
    // Expected preset count for each category, in category order; together they add up to 250.
    const std::vector<int> expectedCounts { 12, 30, 25, 25, 25, 25, 25, 20, 20, 15, 15, 13 };
    const auto categories = presets->getCategoryNames();
    ASSERT_EQ (categories.size(), static_cast<int> (expectedCounts.size()));

    std::vector<int> ids;
    size_t submenu = 0;
    // Only items with a submenu are categories; the plain items at the end are checked afterwards.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.subMenu == nullptr)
            continue;
        ASSERT_LT (submenu, expectedCounts.size());
        EXPECT_EQ (item.text, categories[static_cast<int> (submenu)].toLowerCase());
        EXPECT_FALSE (item.isTicked);
        int count = 0;
        for (juce::PopupMenu::MenuItemIterator sub (*item.subMenu); sub.next();)
        {
            // Each item ID is a factory preset index plus kFactoryPresetItemBase, so base plus 7
            // is preset 7. Subtracting the base gives the index into the manager's name and
            // category lists.
            const auto n = sub.getItem().itemID - Face::kFactoryPresetItemBase;
            EXPECT_EQ (sub.getItem().text, presets->getFactoryPresetNames()[n].toLowerCase());
            EXPECT_EQ (presets->getFactoryPresetCategories()[n], categories[static_cast<int> (submenu)]);
            ids.push_back (n);
            ++count;
        }
        EXPECT_EQ (count, expectedCounts[submenu]) << item.text;
        ++submenu;
    }
    EXPECT_EQ (submenu, expectedCounts.size());
    // The submenus' indices, read in order, must equal the manager's factory order, so the menu
    // shows the bank order.
    EXPECT_EQ (ids, PresetManager::factoryOrder());

    // The plain, non-separator items must be exactly the three file actions, with IDs 1 to 3.
    const auto tail = itemsOf (menu);
    std::vector<std::pair<int, juce::String>> plain;
    for (const auto* item : tail)
        if (item->subMenu == nullptr && ! item->isSeparator)
            plain.emplace_back (item->itemID, item->text);
    const std::vector<std::pair<int, juce::String>> expectedTail { { 1, "load preset" + kEllipsis },
                                                                   { 2, "save preset" + kEllipsis },
                                                                   { 3, "reset to default" } };
    EXPECT_EQ (plain, expectedTail);
}

TEST_F (PresetMenus, PickedFactoryPresetIsOneUndoStepAndTicked)
{
    // Picks the 41st preset in bank order by its menu ID. It must become the current factory
    // preset in one undo step and show in the preset glass in lower case.
    const auto n = PresetManager::factoryOrder()[40];
    face->presetMenuPicked (Face::kFactoryPresetItemBase + n);
    EXPECT_EQ (presets->getCurrentFactoryPresetIndex(), n);
    EXPECT_EQ (face->getHistory().undoStepCount(), 1);
    EXPECT_EQ (face->getPresetGlass().name, presets->getFactoryPresetNames()[n].toLowerCase());

    // Exactly one category and one preset must be ticked, and the ticked category must be the
    // picked preset's.
    int tickedPresets = 0, tickedCategories = 0;
    const auto menu = face->buildPresetMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.subMenu == nullptr)
            continue;
        if (item.isTicked)
        {
            ++tickedCategories;
            EXPECT_EQ (item.text, presets->getFactoryPresetCategories()[n].toLowerCase());
        }
        for (juce::PopupMenu::MenuItemIterator sub (*item.subMenu); sub.next();)
            if (sub.getItem().isTicked)
            {
                ++tickedPresets;
                EXPECT_EQ (sub.getItem().itemID, Face::kFactoryPresetItemBase + n);
            }
    }
    EXPECT_EQ (tickedPresets, 1);
    EXPECT_EQ (tickedCategories, 1);
}

TEST_F (PresetMenus, ResetIsOneUndoStepAndUndoBringsValuesBack)
{
    set ("mix", 20.0f);
    const auto mixBefore = get ("mix");
    // Reset moves mix away from 20 in one undo step, and a single undo brings 20 back.
    face->presetMenuPicked (Face::resetToDefaultItem);
    EXPECT_NE (get ("mix"), mixBefore);
    EXPECT_EQ (face->getHistory().undoStepCount(), 1);
    face->getHistory().undo();
    EXPECT_EQ (get ("mix"), mixBefore);
}

TEST_F (PresetMenus, IdsWithoutAnActionDoNothing)
{
    set ("mix", 20.0f);
    auto checkCalls = 0;
    face->onCheckForUpdates = [&checkCalls] { ++checkCalls; };
    // IDs 0, -1, 5, 42 and 99 have no action: they change no value, add no undo step and open no
    // dialog. The update hook runs only for checkForUpdatesItem.
    for (const auto id : { 0, -1, 5, 42, 99 })
    {
        face->presetMenuPicked (id);
        EXPECT_EQ (get ("mix"), 20.0f) << id;
        EXPECT_EQ (face->getHistory().undoStepCount(), 0) << id;
        EXPECT_TRUE (pendingChoice == nullptr) << id;
    }
    EXPECT_EQ (checkCalls, 0);
    face->presetMenuPicked (Face::checkForUpdatesItem);
    EXPECT_EQ (checkCalls, 1);
}

TEST_F (PresetMenus, FileMenuOffersUpdatesOnlyWithTheHook)
{
    // Without the hook the update item is still listed but disabled. With a hook set, it is
    // enabled and carries checkForUpdatesItem.
    const auto update = "check for updates" + kEllipsis;
    const auto withoutHook = face->buildPresetFileMenu();
    const auto* without = itemWithText (withoutHook, update);
    ASSERT_NE (without, nullptr);
    EXPECT_FALSE (without->isEnabled);

    face->onCheckForUpdates = [] {};
    const auto menu = face->buildPresetFileMenu();
    const auto* with = itemWithText (menu, update);
    ASSERT_NE (with, nullptr);
    EXPECT_TRUE (with->isEnabled);
    EXPECT_EQ (with->itemID, Face::checkForUpdatesItem);
    EXPECT_NE (itemWithText (menu, "load preset" + kEllipsis), nullptr);
    EXPECT_NE (itemWithText (menu, "reset to default"), nullptr);
}

TEST_F (PresetMenus, MenuScaleFollowsWidthWithinLimits)
{
    // Width 750 gives scale 1 and 2600 gives 2, the limits tested here, while 1500 gives 1.5
    // between them.
    for (const auto& [width, scale] : std::vector<std::pair<int, float>> { { 750, 1.0f }, { 1500, 1.5f }, { 2600, 2.0f } })
    {
        face->setSize (width, width);
        const auto options = face->menuOptions (*face);
        EXPECT_EQ (options.getTargetComponent(), face.get());
        // The panel's controls share the look its menus are given.
        auto* menuLook = dynamic_cast<LookAndFeel*> (&face->getControls().front().component->getLookAndFeel());
        // The look is reached through a control because the test reads the scale from the look
        // that the menus share with the controls.
        ASSERT_NE (menuLook, nullptr);
        EXPECT_FLOAT_EQ (menuLook->menuScale, scale) << width;
    }
}

TEST_F (PresetMenus, DialogsAskForTheRightFiles)
{
    face->presetMenuPicked (Face::savePresetItem);
    EXPECT_TRUE (lastRequest.forSaving);
    EXPECT_EQ (lastRequest.flags, 134);
    EXPECT_EQ (lastRequest.title, "save preset");
    EXPECT_EQ (lastRequest.patterns, "*.twvpreset");
    // Saving starts from the manager's suggested file. Loading starts in the default preset
    // folder, which must exist and lie inside the scratch home.
    EXPECT_EQ (lastRequest.initialFile, presets->suggestedSaveFile());

    face->presetMenuPicked (Face::loadPresetItem);
    EXPECT_FALSE (lastRequest.forSaving);
    EXPECT_EQ (lastRequest.flags, 5);
    EXPECT_EQ (lastRequest.title, "load preset");
    EXPECT_EQ (lastRequest.initialFile, PresetManager::defaultPresetFolder());
    EXPECT_TRUE (PresetManager::defaultPresetFolder().isDirectory());
    EXPECT_TRUE (PresetManager::defaultPresetFolder().isAChildOf (folder));
}

TEST_F (PresetMenus, SaveAppendsExtensionRenamesAndTakesNoUndoStep)
{
    set ("mix", 33.0f);
    face->savePresetAs();
    // The chosen name has no extension. The save adds .twvpreset and takes the base name as the
    // preset name, with no undo step and no notice.
    choose (folder.getChildFile ("night take"));
    const auto written = folder.getChildFile ("night take.twvpreset");
    EXPECT_TRUE (written.existsAsFile());
    EXPECT_EQ (presets->getCurrentPresetName(), "night take");
    EXPECT_EQ (face->getPresetGlass().name, "night take");
    EXPECT_EQ (face->getHistory().undoStepCount(), 0);
    EXPECT_FALSE (face->getNotice().isVisible());

    // The next load dialog starts where the last preset went.
    face->presetMenuPicked (Face::loadPresetItem);
    choose (written);
    // After a preset is loaded from the scratch home, the next load dialog opens in that folder.
    face->presetMenuPicked (Face::loadPresetItem);
    EXPECT_EQ (lastRequest.initialFile, folder);
}

TEST_F (PresetMenus, FailedSaveShowsTheManagersSentence)
{
    // A plain file sits where the save's parent folder should be, so the write must fail.
    const auto blocked = folder.getChildFile ("not a folder");
    blocked.replaceWithText ("x");
    face->savePresetAs();
    choose (blocked.getChildFile ("take"));
    EXPECT_TRUE (face->getNotice().isVisible());
    EXPECT_EQ (face->getNotice().title, "the preset was not saved");
    // The notice must carry the manager's own error for the same save, obtained here by attempting
    // that save again, and it must not be empty.
    EXPECT_EQ (face->getNotice().message,
               presets->savePreset (blocked.getChildFile ("take.twvpreset")).getErrorMessage());
    EXPECT_FALSE (face->getNotice().message.isEmpty());
}

TEST_F (PresetMenus, BadFilesShowCantLoadAndChangeNothing)
{
    const auto good = savedGoodPreset ("good");
    const auto goodText = good.loadFileAsString();

    // Five ways a load can fail follow: a wrong extension, a missing file, a file ten bytes over
    // the reader's size limit, text that is not XML, and XML naming another product.
    const auto wrongExtension = folder.getChildFile ("take.xml");
    wrongExtension.replaceWithText (goodText);
    const auto missing = folder.getChildFile ("gone.twvpreset");
    const auto tooLarge = folder.getChildFile ("huge.twvpreset");
    {
        juce::MemoryBlock bytes (static_cast<size_t> (PresetFileReader::kMaxBytes) + 10, true);
        ASSERT_TRUE (tooLarge.replaceWithData (bytes.getData(), bytes.getSize()));
    }
    const auto notXml = folder.getChildFile ("garbled.twvpreset");
    notXml.replaceWithText ("this is not markup");
    const auto otherProduct = folder.getChildFile ("other.twvpreset");
    auto xml = juce::parseXML (goodText);
    ASSERT_NE (xml, nullptr);
    xml->setAttribute ("product", "Another Thing");
    ASSERT_TRUE (xml->writeTo (otherProduct));

    // The checkpoint between 61 and 62 leaves undo history in place, so the snapshot also shows
    // that a failed load adds no step.
    set ("mix", 61.0f);
    face->getHistory().checkpoint();
    set ("mix", 62.0f);
    for (const auto& file : { wrongExtension, missing, tooLarge, notXml, otherProduct })
    {
        face->loadPresetAs();
        // The snapshot is taken after the dialog opens and before it is answered.
        const auto before = now();
        choose (file);
        std::unique_ptr<juce::XmlElement> ignored;
        EXPECT_TRUE (face->getNotice().isVisible()) << file.getFileName();
        EXPECT_EQ (face->getNotice().title, "can't load " + file.getFileName());
        // The title names the file, and the message must match what reading the same file directly
        // reports.
        EXPECT_EQ (face->getNotice().message, presets->readPresetFile (file, ignored).getErrorMessage());
        expectSame (before);
    }
}

TEST_F (PresetMenus, GoodFileLoadsWithOneUndoStep)
{
    set ("mix", 25.0f);
    const auto good = savedGoodPreset ("quarter");
    set ("mix", 80.0f);
    // Loading the saved preset restores 25 in one undo step, and undo returns mix to 80.
    face->loadPresetAs();
    choose (good);
    EXPECT_FALSE (face->getNotice().isVisible());
    EXPECT_FLOAT_EQ (get ("mix"), 25.0f);
    EXPECT_EQ (face->getHistory().undoStepCount(), 1);
    face->getHistory().undo();
    EXPECT_FLOAT_EQ (get ("mix"), 80.0f);
}

TEST_F (PresetMenus, FileChangedBetweenCheckAndLoadShowsTheNotice)
{
    const auto good = savedGoodPreset ("shifting");
    set ("mix", 44.0f);
    // The hook damages the file after the check and before the load. The notice must then report
    // the damaged file's read error, and mix must stay at 44.
    face->beforePresetFileLoad = [good] { good.replaceWithText ("damaged between check and load"); };
    face->loadPresetAs();
    choose (good);
    EXPECT_TRUE (face->getNotice().isVisible());
    EXPECT_EQ (face->getNotice().title, "can't load shifting.twvpreset");
    std::unique_ptr<juce::XmlElement> ignored;
    EXPECT_EQ (face->getNotice().message, presets->readPresetFile (good, ignored).getErrorMessage());
    EXPECT_FLOAT_EQ (get ("mix"), 44.0f);
}

TEST_F (PresetMenus, CancelledDialogDoesNothing)
{
    set ("mix", 12.0f);
    face->loadPresetAs();
    // Choosing an empty File, which is what a cancelled dialog returns, must show no notice and
    // add no undo step.
    choose (juce::File());
    EXPECT_FALSE (face->getNotice().isVisible());
    EXPECT_EQ (face->getHistory().undoStepCount(), 0);
}

TEST_F (PresetMenus, DialogCompletedAfterThePanelClosedDoesNothing)
{
    set ("mix", 25.0f);
    const auto good = savedGoodPreset ("late");
    set ("mix", 70.0f);
    face->loadPresetAs();
    // The completion is taken out of the fixture and called after the panel is destroyed. Mix must
    // stay at 70, so the completion must not reach the closed panel.
    auto late = std::move (pendingChoice);
    face.reset();
    late (good);
    EXPECT_FLOAT_EQ (get ("mix"), 70.0f);
}

} // namespace twv::test
