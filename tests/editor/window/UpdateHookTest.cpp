// The editor's update hook: what the preset file menu's update item calls shows the update card
// over the whole window, in the checking state; the card follows the window and leaves with it.

#include "editor/window/TWVEditor.h"
#include "plugin/PluginProcessor.h"
#include "support/JuceSupport.h"
#include "update/card/UpdateCard.h"

#include <gtest/gtest.h>

namespace twv::test
{
namespace
{
using State = ostrel::update::UpdateChecker::State;

struct UpdateHook : JuceTest
{
    std::unique_ptr<TWVEditor> open()
    {
        auto* editor = dynamic_cast<TWVEditor*> (processor.createEditor());
        EXPECT_NE (editor, nullptr);
        return std::unique_ptr<TWVEditor> (editor);
    }

    OSTidewendAudioProcessor processor;
};

TEST_F (UpdateHook, TheUpdateItemShowsTheCardCheckingOverTheWholeWindow)
{
    auto editor = open();
    auto& checker = editor->getUpdateChecker();
    EXPECT_EQ (checker.getState(), State::idle);
    EXPECT_EQ (checker.getCard(), nullptr);
    EXPECT_EQ (checker.getProductKey(), "TidewendPello");
    EXPECT_EQ (checker.getVersion(), "1.0.1");

    // Picked from the preset file menu, as a user does.
    auto& face = editor->getFace();
    const auto menu = face.buildPresetFileMenu();
    int updateItem = 0;
    for (juce::PopupMenu::MenuItemIterator item (menu); item.next();)
        if (item.getItem().text == "check for updates" + juce::String::charToString (static_cast<juce::juce_wchar> (0x2026)))
        {
            EXPECT_TRUE (item.getItem().isEnabled);
            updateItem = item.getItem().itemID;
        }
    ASSERT_NE (updateItem, 0) << "the preset file menu has no update item";
    face.presetMenuPicked (updateItem);

    EXPECT_EQ (checker.getState(), State::checking);
    auto* card = checker.getCard();
    ASSERT_NE (card, nullptr);
    EXPECT_EQ (card->getParentComponent(), editor.get());
    // Above the panel; only the window's corner resizer, always on top, stays above the card.
    EXPECT_GT (editor->getIndexOfChildComponent (card), editor->getIndexOfChildComponent (&editor->getFace()));
    EXPECT_TRUE (card->isVisible());
    EXPECT_EQ (card->getBounds(), editor->getLocalBounds());
    EXPECT_EQ (card->getTitle().getText(), "Checking for updates" + juce::String::charToString (static_cast<juce::juce_wchar> (0x2026)));
    EXPECT_TRUE (card->getSecondary().isVisible());

    editor->getFace().onWindowScale (1.25f);
    EXPECT_EQ (card->getBounds(), editor->getLocalBounds());

    // Closing the window while the check may still run stops it with the editor.
    editor.reset();
    pumpMessages (50);
}
} // namespace
} // namespace twv::test
