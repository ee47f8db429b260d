// Which page the failed card's primary button opens, and how: only a clean https address of a
// bounded length, handed to xdg-open as one argument, never through a shell; and what the card
// says when no page could be handed over.

#include "CardFixture.h"

#include "update/CheckerTexts.h"
#include "update/PageAddress.h"

using namespace ostrel::update;
using namespace ostrel::update::test;

namespace
{
constexpr const char* kPagePrefix = "https://ostrel.example/";
constexpr const char* kEscape = "%41";
// How much of a long page a failure message shows.
constexpr int kPageShown = 80;

// A clean page of the given length in bytes.
juce::String pageOfLength (int bytes)
{
    return kPagePrefix + juce::String::repeatedString ("a", bytes - juce::String (kPagePrefix).length());
}

// A page that is nothing but escapes after its host, as a hostile list could send it.
juce::String pageOfEscapes (int characters)
{
    return kPagePrefix + juce::String::repeatedString (kEscape, characters / juce::String (kEscape).length());
}

TEST (PageAddress, OnlyCleanHttpsPagesMayBeOpened)
{
    const std::pair<juce::String, bool> rows[] = {
        { "https://ostrel.example/tidewend", true },
        { "https://ostrel.example:443/tidewend?from=plugin&v=1.0.1#notes", true },
        { "https://ostrel.example/tide%20wend", true },
        { "https://ostrel.example/a_b~c-d.e/(f)", true },
        { "http://ostrel.example/tidewend", false },
        { "HTTPS://ostrel.example/tidewend", false },
        { "", false },
        { "https://", false },
        { "https:///tidewend", false },
        { "https://ostrel.example/tide wend", false },
        { "https://ostrel.example/\"tidewend", false },
        { "https://ostrel.example/`id`", false },
        { "https://ostrel.example/$(id)", false },
        { "https://ostrel.example/${HOME}", false },
        { "https://ostrel.example/tidewend\nxdg", false },
        { "https://ostrel.example/tidewend\r", false },
        { "https://ostrel.example/tidewend\t", false },
        { "https://user@ostrel.example/tidewend", false },
        { "https://ostrel.example:8443/tidewend", false },
        { "https://ostrel.example:/tidewend", false },
        { "https://ostrel%2eexample/tidewend", false },
        { "https://ostrel.example\\tidewend", false },
        { "https://ostrel.example/tide\\wend", false },
        { "https://ostrel.example/<script>", false },
        { "https://ostrel.example/tide|wend", false },
        { "https://ostrel.example/100%", false },
        { "https://ostrel.example/%zz", false },
        { pageOfLength (kLongestPageAddress), true },
        { pageOfLength (kLongestPageAddress + 1), false },
        // Refused at the bound, without reading the rest: read whole, it once held the message
        // thread for many seconds.
        { pageOfEscapes (300000), false },
    };
    for (const auto& [page, safe] : rows)
        EXPECT_EQ (pageAddressSafe (page), safe) << page.substring (0, kPageShown);

    EXPECT_FALSE (pageAddressSafe (juce::String::fromUTF8 ("https://ostrel.example/t\xc3\xa4")));
}

class PageLaunch : public CardTest
{
protected:
    void failWithPage (const juce::String& page, const juce::String& homePage)
    {
        auto settings = harness::sampleSettings();
        settings.homePage = homePage;
        make ("1.0.1", settings);
        checker().setProcessStarter ([this] (const juce::StringArray& arguments)
        {
            started.add (arguments.joinIntoString ("|"));
            return systemTakesPages;
        });
        checker().checkNow();
        auto verdict = harness::sampleVerdict (Verdict::Kind::noInstaller);
        verdict.release.page = page;
        checker().listChecked (verdict, {}, "linux-x64", {});
        ASSERT_EQ (checker().getState(), UpdateChecker::State::failed);
        card().getPrimary().triggerClick();
        twv::test::pumpMessages (20);
    }

    // A page was handed over and the card closed, or none was and the card says so, still
    // offering to try again or to close.
    void expectCardClosed (bool closed)
    {
        if (closed)
        {
            EXPECT_EQ (checker().getState(), UpdateChecker::State::idle);
            EXPECT_FALSE (cardShows());
            return;
        }
        EXPECT_EQ (checker().getState(), UpdateChecker::State::failed);
        ASSERT_TRUE (cardShows());
        EXPECT_EQ (card().getTitle().getText(), CheckerTexts::pageDidNotOpenTitle);
        EXPECT_EQ (card().getMessage().getText(), CheckerTexts::pageDidNotOpenMessage);
        EXPECT_EQ (card().getPrimary().getButtonText(), "Open download page");
        EXPECT_EQ (card().getSecondary().getButtonText(), "Close");
    }

    bool systemTakesPages = true;
};

TEST_F (PageLaunch, ThePrimaryButtonOfAFailureOpensAPageAsOneArgumentOrSaysNoneOpened)
{
    struct Row
    {
        juce::String page;
        const char* homePage;
        const char* started; // the argument vector, joined with "|"; empty when nothing starts
    };
    const Row rows[] = {
        { "https://ostrel.example/tidewend", "https://ostrel.example/", "xdg-open|https://ostrel.example/tidewend" },
        { "", "https://ostrel.example/", "xdg-open|https://ostrel.example/" },
        { "https://ostrel.example/$(touch /tmp/owned)", "https://ostrel.example/", "xdg-open|https://ostrel.example/" },
        { "https://ostrel.example/\" ; id ; \"", "https://ostrel.example/", "xdg-open|https://ostrel.example/" },
        { pageOfLength (kLongestPageAddress + 1), "https://ostrel.example/", "xdg-open|https://ostrel.example/" },
        { "https://ostrel.example/$(id)", "https://ostrel.example/`id`", "" },
        { pageOfLength (kLongestPageAddress + 1), "", "" },
        { "", "", "" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.page.substring (0, kPageShown));
        started.clear();
        failWithPage (row.page, row.homePage);
        const auto opened = juce::String (row.started).isNotEmpty();
        EXPECT_EQ (started, opened ? juce::StringArray (row.started) : juce::StringArray());
        expectCardClosed (opened);
    }
}

// The system refuses to start anything: the home page is tried when it is another page, then
// the card says that nothing opened.
TEST_F (PageLaunch, APageTheSystemRefusesLeavesTheCardSayingSo)
{
    const std::pair<const char*, juce::StringArray> rows[] = {
        { "https://ostrel.example/tidewend", { "xdg-open|https://ostrel.example/tidewend", "xdg-open|https://ostrel.example/" } },
        { "https://ostrel.example/", { "xdg-open|https://ostrel.example/" } },
    };
    systemTakesPages = false;
    for (const auto& [page, tried] : rows)
    {
        SCOPED_TRACE (page);
        started.clear();
        failWithPage (page, "https://ostrel.example/");
        EXPECT_EQ (started, tried);
        expectCardClosed (false);
    }
}
} // namespace
