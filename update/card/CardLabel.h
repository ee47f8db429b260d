#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostrel::update
{
// A text of the update card that is as tall as its lines. It paints its text with the very layout
// the card measures it by, so the card never leaves an empty line under it or cuts its last line
// off. Colour: the label's textColourId, through the look-and-feel; font and justification: the
// label's. It has no border: the text takes the label's whole width.
class CardLabel : public juce::Label
{
public:
    CardLabel();
    ~CardLabel() override;

    // The text laid out for a label of the width. A word wider than the line, such as a long
    // path, is broken after its last slash that fits (or wherever it must), so no line is wider.
    juce::TextLayout layoutFor (int width) const;

    // The height that shows every line of the text at the width: the laid-out height, rounded up,
    // and kExtraHeight.
    int heightFor (int width) const;

    void paint (juce::Graphics&) override;

    // A little air under the last line.
    static constexpr int kExtraHeight = 4;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CardLabel)
};
} // namespace ostrel::update
