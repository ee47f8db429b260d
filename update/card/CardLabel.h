#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostrel::update
{
// The text with every word that is wider than the width broken into pieces that fit, the first
// starting a line: after the last slash that fits, else after the last character that does, but
// never between a character and an accent or joiner after it. Its cost is linear in the text.
juce::String withLongWordsBroken (const juce::String& text, const juce::Font& font, float width);

// A text of the update card that is as tall as its lines. It paints its text with the very layout
// the card measures it by, so the card never leaves an empty line under it or cuts its last line
// off. Colour: the label's textColourId, through the look-and-feel; font and justification: the
// label's. It has no border: the text takes the label's whole width.
class CardLabel : public juce::Label
{
public:
    CardLabel();
    ~CardLabel() override;

    // The text laid out for a label of the width: at most kMaxCharactersShown characters of it,
    // followed by an ellipsis when it is longer. A word wider than the line, such as a long path,
    // is broken after its last slash that fits (or wherever it must), so no line is wider.
    // The layout is made again only when the text, its font, colour or justification, or the
    // width has changed; the reference holds until the next call.
    const juce::TextLayout& layoutFor (int width) const;

    // The height that shows every line of the text at the width: the laid-out height, rounded up,
    // and kExtraHeight.
    int heightFor (int width) const;

    // At most the given height: heightFor when that fits, else the height of the whole lines that
    // fit (the label then paints those and no part of the next), 0 when not even the first does.
    int heightWithin (int width, int maxHeight) const;

    void paint (juce::Graphics&) override;

    // A little air under the last line.
    static constexpr int kExtraHeight = 4;

    // Every text of the card is a sentence or two; this bounds what any text handed to it costs
    // to lay out and paint, whatever its length.
    static constexpr int kMaxCharactersShown = 1000;

private:
    // The layout last made, and what it was made from.
    struct Laid
    {
        juce::String text;
        juce::Font font;
        juce::Colour colour;
        int justification = 0;
        int width = -1;
        juce::TextLayout layout;
    };
    mutable Laid laid;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CardLabel)
};
} // namespace ostrel::update
