#pragma once

#include "update/UpdateChecker.h"

namespace ostrel::update
{
// What the update card shows in one state: its texts (an empty text is not shown) and whether
// the release notes and the progress bar with its status line show.
struct CardTexts
{
    juce::String title;
    juce::String message;
    juce::String primary;
    juce::String secondary;
    bool notes = false;
    bool progress = false;
};

// The card's texts for the checker's state on the platform of the key. The product's display name
// stands in the texts as given (cut short after kLongestNameShown characters), or as "this
// plug-in" when the list named none. A platform whose builds open no installer says, once the
// download is ready, where the file is saved.
CardTexts cardTextsFor (const UpdateChecker& checker, const juce::String& platformKey);

// A release's name stands in a title and a message, often twice. A real one is a few words; a
// longer name is shown cut short, with an ellipsis, so that it never fills the card and the
// texts around it stay in view.
inline constexpr int kLongestNameShown = 64;

// Shown in place of empty release notes.
inline constexpr const char* kNoReleaseNotes = "(No release notes.)";

// The notes box lays out a run of characters without a space in time that grows with the square
// of the run's length, on the message thread, on every change and paint. So the card shows at
// most kMaxNotesShown characters of the notes, followed by an ellipsis when there were more, and
// a run longer than kLongestNotesRun characters gets a line break after every kLongestNotesRun.
// A break that would part an accent or a joiner from its character moves to the nearest place
// before it where a break may go, or, in a run that is all one sign, to the first one after.
inline constexpr int kMaxNotesShown = 4000;
inline constexpr int kLongestNotesRun = 200;

// The release notes as the card shows them: kNoReleaseNotes when empty, otherwise bounded as above
// (notes within both bounds are shown as they are).
juce::String notesForCard (const juce::String& notes);
} // namespace ostrel::update
