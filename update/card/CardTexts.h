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
// stands in the texts as given, or as "this plug-in" when the list named none. A platform whose
// builds open no installer says, once the download is ready, where the file is saved.
CardTexts cardTextsFor (const UpdateChecker& checker, const juce::String& platformKey);

// Shown in place of empty release notes.
inline constexpr const char* kNoReleaseNotes = "(No release notes.)";
} // namespace ostrel::update
