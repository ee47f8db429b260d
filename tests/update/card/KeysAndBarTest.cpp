// Escape closes the card except while a download is checked; no key gets past the card; the
// moving bar's timer runs only while the amount is unknown and the bar is on screen.

#include "CardFixture.h"

using namespace ostrel::update;
using namespace ostrel::update::test;
using State = UpdateChecker::State;

namespace
{
class KeysAndBar : public CardTest
{
};

TEST_F (KeysAndBar, EscapeClosesTheCardInEveryStateButVerifying)
{
    struct Row
    {
        const char* state;
        bool closes;
        int stops;
    };
    const Row rows[] = {
        { "checking", true, 1 },        { "upToDate", true, 0 },       { "available", true, 0 },
        { "downloading", true, 1 },     { "verifying", false, 0 },     { "readyToInstall", true, 0 },
        { "installerOpened", true, 0 }, { "failed", true, 0 },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.state);
        make ("1.0.1");
        driveTo (row.state);
        const auto before = checker().getState();
        EXPECT_TRUE (card().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        EXPECT_EQ (checker().getState(), row.closes ? State::idle : before);
        EXPECT_EQ (cardShows(), ! row.closes);
        EXPECT_EQ (log->stops, row.stops);
    }
}

TEST_F (KeysAndBar, NoKeyReachesTheEditorBehindTheCard)
{
    struct KeyCounter : juce::KeyListener
    {
        bool keyPressed (const juce::KeyPress&, juce::Component*) override
        {
            ++count;
            return true;
        }
        int count = 0;
    } editorKeys;
    host->addKeyListener (&editorKeys);

    driveTo ("verifying");
    const juce::KeyPress keys[] = { juce::KeyPress ('a'), juce::KeyPress (juce::KeyPress::returnKey),
                                    juce::KeyPress (juce::KeyPress::F1Key), juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0),
                                    juce::KeyPress (juce::KeyPress::escapeKey) };
    ASSERT_EQ (juce::Component::getCurrentlyFocusedComponent(), &card());
    for (const auto& key : keys)
    {
        EXPECT_TRUE (card().keyPressed (key)) << key.getTextDescription();
        // Delivered as the window delivers it: to the focused card, then up its parents.
        EXPECT_TRUE (host->getPeer()->handleKeyPress (key));
    }
    EXPECT_EQ (editorKeys.count, 0);
    EXPECT_EQ (checker().getState(), State::verifying);
    host->removeKeyListener (&editorKeys);
}

TEST_F (KeysAndBar, TheBarMovesOnlyWhileItsAmountIsUnknownAndItShows)
{
    driveTo ("downloading");
    auto& bar = card().getBar();
    bar.createComponentSnapshot (bar.getLocalBounds());
    EXPECT_FALSE (bar.isAnimating());

    checker().downloadVerifying();
    bar.createComponentSnapshot (bar.getLocalBounds());
    EXPECT_TRUE (bar.isAnimating());
    bar.tick();
    EXPECT_TRUE (bar.isAnimating());

    // Off screen the next tick stops it, and painting does not start it again.
    host->setVisible (false);
    bar.tick();
    EXPECT_FALSE (bar.isAnimating());
    bar.createComponentSnapshot (bar.getLocalBounds());
    EXPECT_FALSE (bar.isAnimating());

    // Back on screen with a known amount again, the first tick stops it.
    host->setVisible (true);
    bar.createComponentSnapshot (bar.getLocalBounds());
    EXPECT_TRUE (bar.isAnimating());
    checker().downloadReady (installerFile.getFullPathName());
    bar.tick();
    EXPECT_FALSE (bar.isAnimating());
}
} // namespace
