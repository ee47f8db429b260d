/*
 * Chooses the update card's title, message, buttons and two flags for each checker state, and
 * prepares release notes for the notes box. cardTextsFor reads the release, our version and the
 * state from the checker; idle gives an empty CardTexts. notesForCard copies at most
 * kMaxNotesShown characters and inserts line feeds into long runs without white space, because the
 * box wraps only at white space. It ends with an ellipsis when the notes were cut.
 */
#include "update/card/CardTexts.h"

#include "update/Platform.h"
#include "update/Utf8Text.h"
#include "update/card/LineBreaks.h"

#include <vector>

namespace ostrel::update
{
CardTexts cardTextsFor (const UpdateChecker& checker, const juce::String& platformKey)
{
    const auto& release = checker.getRelease();
    // An overlong release name is cut to kLongestNameShown, and an empty one reads as "this
    // plug-in" inside sentences.
    const auto name = shortenedTo (release.name, kLongestNameShown);
    const auto product = name.isNotEmpty() ? name : juce::String ("this plug-in");
    const auto newVersion = release.version.toString();
    const auto ellipsis = juce::String::charToString (kEllipsis);
    const auto& ours = checker.getVersion();

    using State = UpdateChecker::State;
    switch (checker.getState())
    {
        case State::checking:
            return { "Checking for updates" + ellipsis, "Asking the Ostrel update server for the latest version.", {}, "Cancel", false, false };
        case State::upToDate:
            return { "You're up to date (" + ours + ")", "There is no newer version of " + product + ".", "OK", {}, false, false };
        case State::available:
            // Of the two trailing flags, only this state sets the first; only downloading and
            // verifying set the second.
            return { "Version " + newVersion + " is available", "You have " + ours + ". What's new:", "Download and install", "Later", true, false };
        case State::downloading:
            return { "Downloading " + product + " " + newVersion + ellipsis, "You can keep working while it downloads.", {}, "Cancel", false, true };
        case State::verifying:
            return { "Checking the download" + ellipsis, "Making sure it is exactly the signed release.", {}, {}, false, true };
        case State::readyToInstall:
            // Where the platform does not open installers, the card gives the saved path and ends
            // at OK instead of offering to open it.
            if (! opensInstallers (platformKey))
            {
                // A title starts with a capital, so a release without a name goes by its version.
                const auto downloaded = name.isNotEmpty() ? name : juce::String ("Version");
                return { downloaded + " " + newVersion + " is downloaded",
                         "It is saved at " + checker.getDownloadedFile().getFullPathName()
                             + " -- before you install it, save your session and quit your DAW (and any other app using "
                             + product + "): a plug-in that is in use cannot be replaced.",
                         "OK", {}, false, false };
            }
            return { "Close your DAW to finish",
                     "The installer opens next. Save your session and quit your DAW (and any other app using " + product
                         + ") before you click Install -- a plug-in that is in use cannot be replaced.",
                     "Open the installer", "Later", false, false };
        case State::installerOpened:
            return { "The installer is open",
                     "Save your work, close your DAW, then follow the installer's steps. " + product + " " + newVersion
                         + " is ready the next time you open your DAW.",
                     "OK", {}, false, false };
        case State::failed:
            // A failure shows the checker's own title and message.
            return { checker.getTitle(), checker.getMessage(), "Open download page", "Close", false, false };
        case State::idle:
            break;
    }
    // Reached for idle, which has no card text.
    return {};
}

juce::String notesForCard (const juce::String& notes)
{
    if (notes.isEmpty())
        return kNoReleaseNotes;

    std::vector<juce::juce_wchar> shown;
    // Twice the character cap leaves room for the inserted line feeds and the ellipsis.
    shown.reserve (static_cast<size_t> (kMaxNotesShown) * 2);
    size_t runStart = 0;  // where the run of characters without white space began
    bool breakDue = false; // the run is too long, but is all one sign so far
    auto text = notes.getCharPointer();
    // The cap counts characters read from the notes, not entries in `shown`, which also holds the
    // inserted line feeds.
    for (int i = 0; i < kMaxNotesShown && ! text.isEmpty(); ++i)
    {
        const auto character = text.getAndAdvance();
        shown.push_back (character);
        const auto last = shown.size() - 1;
        // The box breaks lines at the characters it takes for white space, and nowhere else.
        if (juce::CharacterFunctions::isWhitespace (character))
        {
            // The next run is measured from the character after the white space.
            runStart = shown.size();
            breakDue = false;
        }
        else if (breakDue || last - runStart >= static_cast<size_t> (kLongestNotesRun))
        {
            // Before this character, or where a break may go nearest before it; once the run is
            // found to be one sign, the first place after it.
            const auto at = lastBreakWithin (shown.data(), breakDue ? last - 1 : runStart, last);
            // lastBreakWithin gives 0 when no break may go, so breakDue stays set. Each following
            // character then tries only the place just before it, until one is allowed or white
            // space ends the run.
            breakDue = at == 0;
            if (! breakDue)
            {
                shown.insert (shown.begin() + static_cast<std::ptrdiff_t> (at), '\n');
                // The characters after the new line feed, already read, count toward the next run.
                runStart = at + 1;
            }
        }
    }
    if (! text.isEmpty())
        shown.push_back (kEllipsis);
    // The terminating zero lets CharPointer_UTF32 find the end.
    shown.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (shown.data()));
}
} // namespace ostrel::update
