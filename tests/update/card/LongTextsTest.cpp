// Texts of a signed list at lengths no real list has, through the card in each state that shows
// them: a release's name, and a product or platform key in the message that refuses the list.
// Each is shown cut short, stays inside the card, and leaves the buttons and the other texts
// in view.

#include "CardFixture.h"

#include "update/SignedLists.h"
#include "update/Utf8Text.h"
#include "update/card/CardTexts.h"

using namespace ostrel::update;
using namespace ostrel::update::test;

namespace
{
constexpr int kPanelPadding = 22;
constexpr int kKeyQuoted = 64;

juce::String longText (int length, bool spaced)
{
    return spaced ? juce::String::repeatedString ("word ", length / 5) : juce::String::repeatedString ("x", length);
}

class LongTexts : public CardTest
{
protected:
    // Every visible child inside the panel's column, the texts above the buttons, and each text
    // showing at least its first line, or all of it where the card has the room.
    void expectInView (bool textsWhole)
    {
        auto& c = card();
        const auto column = c.getPanel().reduced (kPanelPadding);
        for (auto* child : c.getChildren())
            if (child->isVisible())
                EXPECT_TRUE (column.contains (child->getBounds()) || child->getHeight() == 0) << child->getComponentID();

        const auto buttonsTop = c.getPrimary().isVisible() ? c.getPrimary().getY() : c.getSecondary().getY();
        for (auto* label : { &c.getTitle(), &c.getMessage() })
        {
            if (! label->isVisible())
                continue;
            SCOPED_TRACE (label->getText().substring (0, 60));
            EXPECT_LE (label->getBottom(), buttonsTop);
            const auto& layout = label->layoutFor (label->getWidth());
            ASSERT_GT (layout.getNumLines(), 0);
            EXPECT_GE (static_cast<float> (label->getHeight()), layout.getLine (0).getLineBoundsY().getEnd());
            if (textsWhole)
                EXPECT_EQ (label->getHeight(), label->heightFor (label->getWidth()));
        }
        // Painting it all is what a host's window does on every repaint.
        ASSERT_NE (host->createComponentSnapshot (host->getLocalBounds()).getWidth(), 0);
    }
};

TEST_F (LongTexts, ANameOfAnyLengthShowsCutShortInEveryCardThatNamesIt)
{
    const auto ellipsis = juce::String::charToString (kEllipsis);
    for (const bool spaced : { false, true })
        for (const auto* state : { "upToDate", "downloading", "readyToInstall", "installerOpened" })
            for (const auto size : { juce::Point<int> { 1000, 962 }, juce::Point<int> { 400, 721 }, juce::Point<int> { 1000, 300 } })
            {
                SCOPED_TRACE (juce::String (state) + (spaced ? ", words" : ", no space") + " at " + size.toString());
                make ("1.0.1");
                host->setSize (size.x, size.y);
                const auto name = longText (300000, spaced);
                checker().checkNow();
                auto verdict = harness::sampleVerdict (Verdict::Kind::available);
                verdict.release.name = name;
                if (juce::String (state) == "upToDate")
                {
                    verdict.kind = Verdict::Kind::upToDate;
                    checker().listChecked (verdict, { harness::kDownloadHost }, "linux-x64", {});
                }
                else
                {
                    checker().listChecked (verdict, { harness::kDownloadHost }, "linux-x64", {});
                    checker().primaryClicked();
                    if (juce::String (state) != "downloading")
                        checker().downloadReady (installerFile.getFullPathName());
                    if (juce::String (state) == "installerOpened")
                    {
                        checker().setInstallerLauncher ([] (const juce::File&) { return juce::String(); });
                        checker().openInstaller();
                        checker().installerChecked (true, installerFile);
                    }
                }
                ASSERT_EQ (harness::stateNames()[static_cast<int> (checker().getState())], state);

                const auto shown = name.substring (0, kLongestNameShown) + ellipsis;
                const auto texts = card().getTitle().getText() + "\n" + card().getMessage().getText();
                EXPECT_TRUE (texts.contains (shown)) << texts.substring (0, 200);
                EXPECT_FALSE (texts.contains (name.substring (0, kLongestNameShown + 1)));
                expectInView (size.y > 300);
                if (juce::String (state) == "readyToInstall")
                    EXPECT_TRUE (card().getMessage().getText().contains (installerFile.getFullPathName()));
            }
}

TEST_F (LongTexts, AKeyOfAnyLengthIsQuotedCutShortInTheRefusal)
{
    const auto ellipsis = juce::String::charToString (kEllipsis);
    for (const bool productKey : { true, false })
        for (const bool spaced : { false, true })
        {
            SCOPED_TRACE (juce::String (productKey ? "product key" : "platform key") + (spaced ? ", words" : ", no space"));
            const auto key = longText (700000, spaced);
            const auto quoted = key.substring (0, kKeyQuoted) + ellipsis;
            const auto refusal = refusalNamingKey (key, productKey);
            EXPECT_EQ (refusal, (productKey ? quoted + " linux-x64" : "TidewendPello " + quoted) + ": the installer is not https on an allowed host");

            make ("1.0.1");
            checker().checkNow();
            checker().listRefused (refusal);
            ASSERT_EQ (checker().getState(), UpdateChecker::State::failed);
            EXPECT_TRUE (card().getMessage().getText().contains (refusal));
            expectInView (true);
        }

    // A key of ordinary length is quoted whole.
    EXPECT_EQ (refusalNamingKey (juce::String::repeatedString ("k", kKeyQuoted), true),
               juce::String::repeatedString ("k", kKeyQuoted) + " linux-x64: the installer is not https on an allowed host");
}

// Whatever text the checker hands the card, it lays out no more than its labels show.
TEST_F (LongTexts, AnyTextHandedToTheCardShowsBounded)
{
    const auto message = longText (700000, true);
    checker().checkNow();
    checker().fetchFailed (message);
    EXPECT_LE (card().getMessage().layoutFor (card().getMessage().getWidth()).getNumLines(), CardLabel::kMaxCharactersShown / 5);
    expectInView (false);
}
} // namespace
