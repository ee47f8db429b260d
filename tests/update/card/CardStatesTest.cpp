// Every report and action the card shows, from the state it arrives in: the checker's state, the
// card's texts, which of its children show and where the keyboard focus goes.

#include "CardFixture.h"

#include "update/card/CardTexts.h"

#include <functional>

using namespace ostrel::update;
using namespace ostrel::update::test;
using State = UpdateChecker::State;

namespace
{
// The single character U+2026, the same one the NotesForCard test names ellipsis. The checking,
// downloading and verifying titles end with it.
const juce::String E = juce::String::charToString (static_cast<juce::juce_wchar> (0x2026));

// The harness's sample verdict of that kind, with the installer's minimum OS replaced; the default
// empty minOs clears it.
Verdict verdictOf (Verdict::Kind kind, const juce::String& minOs = {})
{
    auto verdict = harness::sampleVerdict (kind);
    verdict.installer.minOs = minOs;
    return verdict;
}

// One report and the card it must produce. An empty primary or secondary means that button is
// hidden. notes and progress say whether the notes, and the bar and status, show.
struct Row
{
    const char* name;
    const char* from; // the state the report arrives in, as the harness drives to it
    // The report or click, played on the checker once it is in from.
    std::function<void (UpdateChecker&)> act;
    State state;
    juce::String title;
    juce::String message;
    juce::String primary;
    juce::String secondary;
    bool notes = false;
    bool progress = false;
};

// The table is built once, on the first call, and kept for the rest of the run.
const std::vector<Row>& rows()
{
    // Each report starts from the state named second. listChecked with no verdict but a list of
    // hosts stands for a product the list does not name, and gets the generic plug-in wording.
    // checked with noInstaller names the platform from its key. checked with needsNewerOs cites
    // the system version passed, or leaves that clause out when it is nullopt. Reasons passed to
    // fetchFailed, listRefused and downloadFailed reappear in parentheses inside the message.
    static const std::vector<Row> table {
        { "checkNow", "idle", [] (UpdateChecker& c) { c.checkNow(); }, State::checking,
          "Checking for updates" + E, "Asking the Ostrel update server for the latest version.", "", "Cancel" },
        { "not listed", "checking",
          [] (UpdateChecker& c) { c.listChecked (Verdict {}, { "downloads.example.com" }, "linux-x64", {}); },
          State::upToDate, "You're up to date (1.0.1)", "There is no newer version of this plug-in.", "OK", "" },
        { "up to date", "checking",
          [] (UpdateChecker& c) { c.listChecked (verdictOf (Verdict::Kind::upToDate), {}, "linux-x64", {}); },
          State::upToDate, "You're up to date (1.0.1)", "There is no newer version of Tidewend Vantel.", "OK", "" },
        { "available", "checking",
          [] (UpdateChecker& c) { c.listChecked (verdictOf (Verdict::Kind::available), {}, "linux-x64", {}); },
          State::available, "Version 1.2.0 is available", "You have 1.0.1. What's new:", "Download and install", "Later", true },
        { "no installer, macOS", "checking",
          [] (UpdateChecker& c) { c.checked (verdictOf (Verdict::Kind::noInstaller), "mac-universal", {}); },
          State::failed, "Version 1.2.0 is available",
          "There is no installer for macOS in this update yet. Please get it from the download page.", "Open download page", "Close" },
        { "no installer, Windows", "checking",
          [] (UpdateChecker& c) { c.checked (verdictOf (Verdict::Kind::noInstaller), "win-x64", {}); },
          State::failed, "Version 1.2.0 is available",
          "There is no installer for Windows in this update yet. Please get it from the download page.", "Open download page", "Close" },
        { "no installer, Linux", "checking",
          [] (UpdateChecker& c) { c.checked (verdictOf (Verdict::Kind::noInstaller), "linux-x64", {}); },
          State::failed, "Version 1.2.0 is available",
          "There is no installer for Linux in this update yet. Please get it from the download page.", "Open download page", "Close" },
        { "needs a newer system", "checking",
          [] (UpdateChecker& c) { c.checked (verdictOf (Verdict::Kind::needsNewerOs, "14"), "mac-universal", Version::parse ("13.6")); },
          State::failed, "Version 1.2.0 needs a newer macOS",
          "It needs macOS 14 or later, and this computer has 13.6. The version you have keeps working.", "Open download page", "Close" },
        { "needs a newer system, its own unknown", "checking",
          [] (UpdateChecker& c) { c.checked (verdictOf (Verdict::Kind::needsNewerOs, "14"), "mac-universal", std::nullopt); },
          State::failed, "Version 1.2.0 needs a newer macOS",
          "It needs macOS 14 or later. The version you have keeps working.", "Open download page", "Close" },
        { "fetch failed", "checking",
          [] (UpdateChecker& c) { c.fetchFailed ("the update server answered 404"); },
          State::failed, "Couldn't check for updates",
          "No answer from the update server (the update server answered 404). Check your internet connection and try again, "
          "or get the latest version from the download page.",
          "Open download page", "Close" },
        { "list refused", "checking",
          [] (UpdateChecker& c) { c.listRefused ("the update list's signature does not verify"); },
          State::failed, "Couldn't check for updates",
          "The update information could not be verified (the update list's signature does not verify), so nothing was downloaded. "
          "Please get the latest version from the download page.",
          "Open download page", "Close" },
        { "download and install", "available", [] (UpdateChecker& c) { c.primaryClicked(); }, State::downloading,
          "Downloading Tidewend Vantel 1.2.0" + E, "You can keep working while it downloads.", "", "Cancel", false, true },
        { "download refused", "downloading", [] (UpdateChecker& c) { c.downloadRefused(); }, State::failed,
          "Download refused", "The installer's address is not one we trust.", "Open download page", "Close" },
        { "download failed", "downloading",
          [] (UpdateChecker& c) { c.downloadFailed ("the download stopped part way (10 of 20 bytes)"); },
          State::failed, "The download didn't finish",
          "The update could not be downloaded (the download stopped part way (10 of 20 bytes)). Nothing was installed. "
          "Try again, or get the installer from the download page.",
          "Open download page", "Close" },
        { "verifying the download", "downloading", [] (UpdateChecker& c) { c.downloadVerifying(); }, State::verifying,
          "Checking the download" + E, "Making sure it is exactly the signed release.", "", "", false, true },
        { "download ready, on Linux", "verifying",
          [] (UpdateChecker& c) { c.downloadReady ("/tmp/TidewendPello-1.2.0-linux-x64.tar.gz"); },
          State::readyToInstall, "Tidewend Vantel 1.2.0 is downloaded",
          "It is saved at /tmp/TidewendPello-1.2.0-linux-x64.tar.gz -- before you install it, save your session and quit your DAW "
          "(and any other app using Tidewend Vantel): a plug-in that is in use cannot be replaced.",
          "OK", "" },
        { "download not verified", "verifying", [] (UpdateChecker& c) { c.hashRefused(); }, State::failed,
          "The download could not be verified",
          "It did not match the signed update information, so it was deleted and not opened. Try again, or get the installer from "
          "the download page.",
          "Open download page", "Close" },
        // The hand-off of macOS and Windows builds, whose ready card's primary button opens the installer.
        { "open the installer", "readyToInstall", [] (UpdateChecker& c) { c.openInstaller(); }, State::verifying,
          "Checking the download" + E, "Making sure it is exactly the signed release.", "", "", false, true },
        { "installer opened", "readyToInstall",
          [] (UpdateChecker& c)
          {
              // A launcher that returns an empty string opens the installer without error, so
              // installerChecked (true, ...) leads to installerOpened.
              c.setInstallerLauncher ([] (const juce::File&) { return juce::String(); });
              c.openInstaller();
              c.installerChecked (true, juce::File ("/tmp/TidewendPello-1.2.0-Setup.exe"));
          },
          State::installerOpened, "The installer is open",
          "Save your work, close your DAW, then follow the installer's steps. Tidewend Vantel 1.2.0 is ready the next time you open your DAW.",
          "OK", "" },
        { "installer refused by the system", "readyToInstall",
          [] (UpdateChecker& c)
          {
              // A launcher that returns text fails the hand-off. That text begins the card's
              // message, followed by where the installer is saved.
              c.setInstallerLauncher ([] (const juce::File&) { return juce::String ("macOS would not open the installer"); });
              c.openInstaller();
              c.installerChecked (true, juce::File ("/tmp/TidewendPello-1.2.0.pkg"));
          },
          State::failed, "The installer didn't open",
          "macOS would not open the installer. It is saved at /tmp/TidewendPello-1.2.0.pkg -- you can open it from there, "
          "or get it from the download page.",
          "Open download page", "Close" },
        { "check again when up to date", "upToDate", [] (UpdateChecker& c) { c.checkNow(); }, State::checking,
          "Checking for updates" + E, "Asking the Ostrel update server for the latest version.", "", "Cancel" },
    };
    return table;
}

class CardStates : public CardTest
{
};

// Each row gets a new host, so no row's state carries into the next.
TEST_F (CardStates, EachReportShowsItsStateTextsChildrenAndFocus)
{
    for (const auto& row : rows())
    {
        SCOPED_TRACE (row.name);
        make ("1.0.1");
        driveTo (row.from);
        row.act (checker());

        EXPECT_EQ (checker().getState(), row.state);
        ASSERT_TRUE (cardShows());
        auto& c = card();
        // The card covers the whole editor.
        EXPECT_EQ (c.getBounds(), host->getLocalBounds());
        EXPECT_EQ (c.getTitle().getText(), row.title);
        EXPECT_EQ (c.getMessage().getText(), row.message);
        EXPECT_EQ (c.getPrimary().getButtonText(), row.primary);
        EXPECT_EQ (c.getSecondary().getButtonText(), row.secondary);
        EXPECT_TRUE (c.getTitle().isVisible());
        EXPECT_TRUE (c.getMessage().isVisible());
        EXPECT_EQ (c.getPrimary().isVisible(), row.primary.isNotEmpty());
        EXPECT_EQ (c.getSecondary().isVisible(), row.secondary.isNotEmpty());
        EXPECT_EQ (c.getNotes().isVisible(), row.notes);
        EXPECT_EQ (c.getBar().isVisible(), row.progress);
        EXPECT_EQ (c.getStatus().isVisible(), row.progress);

        // Focus goes to the primary button when it shows, and otherwise to the card itself.
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        if (row.primary.isNotEmpty())
            EXPECT_EQ (focused, &c.getPrimary());
        else
            EXPECT_EQ (focused, &c);
    }
}

// The ready card of every platform, checked on this one: macOS and Windows prepare the user for
// their installer; Linux, which opens none, says where the file is.
TEST_F (CardStates, TheReadyCardFollowsThePlatform)
{
    // cardTextsFor takes the platform key as an argument, so the ready texts of all three
    // platforms are checked from one ready state on this machine.
    const auto saved = harness::sampleDownloadedFile().getFullPathName();
    const CardTexts opensInstaller { "Close your DAW to finish",
                                     "The installer opens next. Save your session and quit your DAW (and any other app using "
                                     "Tidewend Vantel) before you click Install -- a plug-in that is in use cannot be replaced.",
                                     "Open the installer", "Later" };
    const CardTexts savesTheFile { "Tidewend Vantel 1.2.0 is downloaded",
                                   "It is saved at " + saved
                                       + " -- before you install it, save your session and quit your DAW (and any other app "
                                         "using Tidewend Vantel): a plug-in that is in use cannot be replaced.",
                                   "OK", "" };
    const std::pair<const char*, CardTexts> rows[] = {
        { "mac-universal", opensInstaller }, { "win-x64", opensInstaller }, { "linux-x64", savesTheFile } };

    driveTo ("readyToInstall");
    for (const auto& [key, expected] : rows)
    {
        SCOPED_TRACE (key);
        const auto texts = cardTextsFor (checker(), key);
        EXPECT_EQ (texts.title, expected.title);
        EXPECT_EQ (texts.message, expected.message);
        EXPECT_EQ (texts.primary, expected.primary);
        EXPECT_EQ (texts.secondary, expected.secondary);
        EXPECT_FALSE (texts.notes);
        EXPECT_FALSE (texts.progress);
    }

    // A release the list gives no name goes by its version, still with a capital.
    make ("1.0.1");
    checker().checkNow();
    auto verdict = verdictOf (Verdict::Kind::available);
    verdict.release.name = {};
    checker().listChecked (verdict, { harness::kDownloadHost }, "linux-x64", {});
    checker().primaryClicked();
    checker().downloadReady (saved);
    const auto unnamed = cardTextsFor (checker(), "linux-x64");
    // Without a name, the title uses "Version" and the number, and the message says "this
    // plug-in".
    EXPECT_EQ (unnamed.title, "Version 1.2.0 is downloaded");
    EXPECT_TRUE (unnamed.message.contains ("(and any other app using this plug-in)"));
}

// "1.0.1-beta" does not parse as a version, so checkNow fails at once. The card says so, and
// starts() of 0 shows that no job was started.
TEST_F (CardStates, ABuildVersionThatIsNoVersionFailsWithoutAsking)
{
    make ("1.0.1-beta");
    checker().checkNow();
    EXPECT_EQ (checker().getState(), State::failed);
    EXPECT_EQ (card().getTitle().getText(), "Couldn't check for updates");
    EXPECT_EQ (card().getMessage().getText(), "This build's version (1.0.1-beta) is not a version number.");
    EXPECT_EQ (log->starts(), 0);
}

TEST_F (CardStates, NotesShowTheReleaseNotesOrSayThereAreNone)
{
    driveTo ("available");
    EXPECT_EQ (card().getNotes().getText(), harness::sampleRelease().notes);

    // Empty release notes show as a fixed line.
    make ("1.0.1");
    checker().checkNow();
    auto verdict = verdictOf (Verdict::Kind::available);
    verdict.release.notes = {};
    checker().listChecked (verdict, {}, "linux-x64", {});
    EXPECT_EQ (card().getNotes().getText(), "(No release notes.)");
}

// Notes beyond what the card shows are cut, with an ellipsis, and a run without a space gets a
// line break after every kLongestNotesRun characters; notes within both bounds show as they are.
TEST (NotesForCard, BoundsWhatTheCardShows)
{
    const auto ellipsis = juce::String::charToString (static_cast<juce::juce_wchar> (0x2026));
    // Five characters per copy, so this string holds kMaxNotesShown characters for the row "as
    // many characters as shown".
    const auto most = juce::String::repeatedString ("word ", kMaxNotesShown / 5);
    const auto run = juce::String::repeatedString ("x", kLongestNotesRun);
    // Each of these characters takes three bytes in UTF-8 but counts as one, so the string is
    // exactly one longest run and gets no break.
    const auto euros = juce::String::repeatedString (juce::String::fromUTF8 ("\xe2\x82\xac"), kLongestNotesRun);
    // That many longest runs, a line break between each two.
    const auto runs = [&run] (int count)
    {
        juce::StringArray pieces;
        for (int i = 0; i < count; ++i)
            pieces.add (run);
        return pieces.joinIntoString ("\n");
    };
    // Signs of more than one character: a letter and its accent, and a scientist (woman, zero-width
    // joiner, microscope). A break never goes inside one.
    const auto accented = juce::String::fromUTF8 ("e\xcc\x81");
    const auto scientist = juce::String::fromUTF8 ("\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x94\xac");
    const auto times = [] (const juce::String& sign, int count) { return juce::String::repeatedString (sign, count); };
    struct Row
    {
        const char* label;
        juce::String notes;
        juce::String shown;
    };
    // Breaks count characters, not bytes, but move back so that an accented letter or a joined
    // sign stays whole on one line; with a leading "a", the break comes one accented letter
    // earlier. A single sign longer than a run is kept whole, and the break follows it. A line
    // break in the notes ends a run. Text beyond kMaxNotesShown is cut and followed by the
    // ellipsis, so 50000 lines of 15 characters are cut to kMaxNotesShown characters.
    const Row rows[] = {
        { "none", {}, "(No release notes.)" },
        { "the break falls after an accent", times (accented, 150), times (accented, 100) + "\n" + times (accented, 50) },
        { "the break falls before an accent", "a" + times (accented, 150), "a" + times (accented, 99) + "\n" + times (accented, 51) },
        { "the break falls inside a joined sign", times (scientist, 100), times (scientist, 66) + "\n" + times (scientist, 34) },
        { "a run that is all one sign", "e" + times (juce::String::fromUTF8 ("\xcc\x81"), 300) + "xy",
          "e" + times (juce::String::fromUTF8 ("\xcc\x81"), 300) + "\nxy" },
        { "ordinary", harness::sampleRelease().notes, harness::sampleRelease().notes },
        { "as many characters as shown", most, most },
        { "one character more", most + "z", most + ellipsis },
        { "700 KB of lines", juce::String::repeatedString ("Fixed a crash.\n", 50000), juce::String::repeatedString ("Fixed a crash.\n", 50000).substring (0, kMaxNotesShown) + ellipsis },
        { "the longest run", "see " + run + " there", "see " + run + " there" },
        { "a run one longer", "see " + run + "y there", "see " + run + "\ny there" },
        { "a longest run in characters of three bytes", euros, euros },
        { "runs broken again after each longest run", run + run + run + "y", runs (3) + "\ny" },
        { "a run ends at a line break", run + "\n" + run, run + "\n" + run },
        { "a run of 700000 characters", juce::String::repeatedString ("x", 700000), runs (kMaxNotesShown / kLongestNotesRun) + ellipsis },
    };
    // Each failure names its row.
    for (const auto& row : rows)
        EXPECT_EQ (notesForCard (row.notes), row.shown) << row.label;
}

// The card shows exactly what notesForCard makes of the notes, here 700000 characters without a
// space.
TEST_F (CardStates, TheCardShowsTheNotesBounded)
{
    checker().checkNow();
    auto verdict = verdictOf (Verdict::Kind::available);
    verdict.release.notes = juce::String::repeatedString ("x", 700000);
    checker().listChecked (verdict, {}, "linux-x64", {});
    EXPECT_EQ (card().getNotes().getText(), notesForCard (verdict.release.notes));
}

// The sample installer is 45600000 bytes, shown as 45.6: millions of bytes with one decimal.
TEST_F (CardStates, ProgressReadsInDecimalMegabytes)
{
    driveTo ("available");
    checker().primaryClicked();
    EXPECT_EQ (card().getStatus().getText(), "0.0 of 45.6 MB");
    EXPECT_EQ (card().getBar().value, 0.0);

    // 12345678 bytes read as 12.3 MB, and the bar holds the exact fraction 12345678 / 45600000,
    // about 0.27.
    checker().downloadProgress (12345678);
    EXPECT_EQ (checker().getState(), State::downloading);
    EXPECT_EQ (card().getStatus().getText(), "12.3 of 45.6 MB");
    EXPECT_NEAR (card().getBar().value, 12345678.0 / 45600000.0, 1e-12);

    // Once verifying starts, the status changes its text and the bar takes a negative value.
    checker().downloadVerifying();
    EXPECT_EQ (card().getStatus().getText(), "Checking size and checksum" + E);
    EXPECT_LT (card().getBar().value, 0.0);
}

TEST_F (CardStates, AnInstallerOfNoKnownSizeShowsNoProgress)
{
    checker().checkNow();
    auto verdict = verdictOf (Verdict::Kind::available);
    // A size of 0 leaves the checker no total to measure progress against.
    verdict.installer.size = 0;
    checker().listChecked (verdict, {}, "linux-x64", {});
    checker().primaryClicked();
    // Received bytes are still counted, the fraction stays at 0, and the status shows 0.0 as the
    // total.
    checker().downloadProgress (5000000);
    EXPECT_EQ (checker().getProgress(), 0.0);
    EXPECT_EQ (checker().getReceived(), 5000000);
    EXPECT_EQ (card().getStatus().getText(), "5.0 of 0.0 MB");
}
} // namespace
