#pragma once

#include "update/UpdateChecker.h"
#include "update/card/CardLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostrel::update
{
// The update card: covers the whole editor while the checker is not idle, dims it, and shows in
// a centred panel a title, a message, the release notes, a progress bar with its status line and
// up to two buttons. Everything it shows comes from the checker's fields.
class UpdateChecker::Overlay : public juce::Component
{
public:
    // The progress bar: a fraction 0 to 1, or any negative value for an amount not known, drawn
    // by the look-and-feel's progress-bar drawing. The inner framework bar never shows; it is
    // the look-and-feel's source of colours. An unknown amount moves at 30 Hz while on screen.
    class Bar : public juce::Component,
                private juce::Timer
    {
    public:
        Bar();
        ~Bar() override;

        void paint (juce::Graphics&) override;
        void resized() override;

        bool isAnimating() const { return isTimerRunning(); }
        void tick() { timerCallback(); }

        double value = 0.0;

    private:
        void timerCallback() override;

        double innerValue = 0.0;
        juce::ProgressBar inner { innerValue };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Bar)
    };

    explicit Overlay (UpdateChecker& checker);
    ~Overlay() override;

    // Sets every text and visibility from the checker, lays the card out and gives focus to the
    // primary button, or to the card when there is none.
    void configure();

    // The bar and the status line from the checker's progress.
    void refreshProgress();

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;
    void lookAndFeelChanged() override;

    const juce::Rectangle<int>& getPanel() const { return panel; }
    CardLabel& getTitle() { return title; }
    CardLabel& getMessage() { return message; }
    juce::Label& getStatus() { return status; }
    juce::TextEditor& getNotes() { return notes; }
    Bar& getBar() { return bar; }
    juce::TextButton& getPrimary() { return primary; }
    juce::TextButton& getSecondary() { return secondary; }

private:
    void applyFonts();
    // The heights of the title and the message at the column's width within the room, or as
    // much of them as fits there.
    void fitTexts (int columnWidth, int room, int& titleHeight, int& messageHeight) const;

    UpdateChecker& checker;
    CardLabel title;
    CardLabel message;
    juce::Label status;
    juce::TextEditor notes;
    Bar bar;
    juce::TextButton primary;
    juce::TextButton secondary;
    juce::Rectangle<int> panel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Overlay)
};
} // namespace ostrel::update
