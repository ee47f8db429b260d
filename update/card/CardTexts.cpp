#include "update/card/CardTexts.h"

#include "update/Platform.h"

namespace ostrel::update
{
CardTexts cardTextsFor (const UpdateChecker& checker, const juce::String& platformKey)
{
    const auto& release = checker.getRelease();
    const auto product = release.name.isNotEmpty() ? release.name : juce::String ("this plug-in");
    const auto newVersion = release.version.toString();
    const auto ellipsis = juce::String::charToString (static_cast<juce::juce_wchar> (0x2026));
    const auto& ours = checker.getVersion();

    using State = UpdateChecker::State;
    switch (checker.getState())
    {
        case State::checking:
            return { "Checking for updates" + ellipsis, "Asking the Ostrel update server for the latest version.", {}, "Cancel", false, false };
        case State::upToDate:
            return { "You're up to date (" + ours + ")", "There is no newer version of " + product + ".", "OK", {}, false, false };
        case State::available:
            return { "Version " + newVersion + " is available", "You have " + ours + ". What's new:", "Download and install", "Later", true, false };
        case State::downloading:
            return { "Downloading " + product + " " + newVersion + ellipsis, "You can keep working while it downloads.", {}, "Cancel", false, true };
        case State::verifying:
            return { "Checking the download" + ellipsis, "Making sure it is exactly the signed release.", {}, {}, false, true };
        case State::readyToInstall:
            if (! opensInstallers (platformKey))
            {
                // A title starts with a capital, so a release without a name goes by its version.
                const auto downloaded = release.name.isNotEmpty() ? release.name : juce::String ("Version");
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
            return { checker.getTitle(), checker.getMessage(), "Open download page", "Close", false, false };
        case State::idle:
            break;
    }
    return {};
}

juce::String notesForCard (const juce::String& notes)
{
    if (notes.isEmpty())
        return kNoReleaseNotes;

    juce::String shown;
    shown.preallocateBytes (static_cast<size_t> (kMaxNotesShown) * 2);
    int run = 0;
    auto text = notes.getCharPointer();
    for (int i = 0; i < kMaxNotesShown && ! text.isEmpty(); ++i)
    {
        const auto character = text.getAndAdvance();
        // The box breaks lines at the characters it takes for white space, and nowhere else.
        run = juce::CharacterFunctions::isWhitespace (character) ? 0 : run + 1;
        if (run > kLongestNotesRun)
        {
            shown += static_cast<juce::juce_wchar> ('\n');
            run = 1;
        }
        shown += character;
    }
    if (! text.isEmpty())
        shown += static_cast<juce::juce_wchar> (0x2026);
    return shown;
}
} // namespace ostrel::update
