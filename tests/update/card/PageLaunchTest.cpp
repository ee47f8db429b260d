// Which page the failed card's primary button opens, and how: only a clean https address, handed
// to xdg-open as one argument, never through a shell.

#include "CardFixture.h"

#include "update/PageAddress.h"

using namespace ostrel::update;
using namespace ostrel::update::test;

namespace
{
TEST (PageAddress, OnlyCleanHttpsPagesMayBeOpened)
{
    const std::pair<const char*, bool> rows[] = {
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
    };
    for (const auto& [page, safe] : rows)
        EXPECT_EQ (pageAddressSafe (page), safe) << page;

    EXPECT_FALSE (pageAddressSafe (juce::String::fromUTF8 ("https://ostrel.example/t\xc3\xa4")));
}

TEST (PageAddress, TheHomePageStandsInForAnUnsafePageUnderTheSameRule)
{
    EXPECT_EQ (pageToOpen ("https://ostrel.example/tidewend", "https://ostrel.example/"), "https://ostrel.example/tidewend");
    EXPECT_EQ (pageToOpen ("https://ostrel.example/$(id)", "https://ostrel.example/"), "https://ostrel.example/");
    EXPECT_EQ (pageToOpen ("", "https://ostrel.example/"), "https://ostrel.example/");
    EXPECT_EQ (pageToOpen ("", "https://ostrel.example/\"home"), "");
    EXPECT_EQ (pageToOpen ("", ""), "");
}

class PageLaunch : public CardTest
{
protected:
    void failWithPage (const juce::String& page, const juce::String& homePage)
    {
        auto settings = harness::sampleSettings();
        settings.homePage = homePage;
        make ("1.0.1", settings);
        checker().checkNow();
        auto verdict = harness::sampleVerdict (Verdict::Kind::noInstaller);
        verdict.release.page = page;
        checker().listChecked (verdict, {}, "linux-x64", {});
        ASSERT_EQ (checker().getState(), UpdateChecker::State::failed);
        card().getPrimary().triggerClick();
        twv::test::pumpMessages (20);
    }
};

TEST_F (PageLaunch, ThePrimaryButtonOfAFailureOpensAPageAsOneArgumentAndCloses)
{
    struct Row
    {
        const char* page;
        const char* homePage;
        const char* started; // the argument vector, joined with "|"; empty when nothing starts
    };
    const Row rows[] = {
        { "https://ostrel.example/tidewend", "https://ostrel.example/", "xdg-open|https://ostrel.example/tidewend" },
        { "", "https://ostrel.example/", "xdg-open|https://ostrel.example/" },
        { "https://ostrel.example/$(touch /tmp/owned)", "https://ostrel.example/", "xdg-open|https://ostrel.example/" },
        { "https://ostrel.example/\" ; id ; \"", "https://ostrel.example/", "xdg-open|https://ostrel.example/" },
        { "https://ostrel.example/$(id)", "https://ostrel.example/`id`", "" },
        { "", "", "" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.page);
        started.clear();
        failWithPage (row.page, row.homePage);
        EXPECT_EQ (started, juce::String (row.started).isEmpty() ? juce::StringArray() : juce::StringArray (row.started));
        EXPECT_EQ (checker().getState(), UpdateChecker::State::idle);
        EXPECT_FALSE (cardShows());
    }
}
} // namespace
