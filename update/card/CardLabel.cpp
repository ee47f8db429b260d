#include "update/card/CardLabel.h"

#include <cmath>

namespace ostrel::update
{
namespace
{
    // The word with a line feed wherever it must break to fit the width: after the last slash
    // that fits, else after the last character that does. The layout breaks lines only between
    // words, so this is the one way a longer word keeps to the width.
    juce::String brokenToWidth (const juce::String& word, const juce::Font& font, float width)
    {
        juce::String broken;
        juce::String line;
        for (auto rest = word.getCharPointer(); ! rest.isEmpty();)
        {
            const auto character = juce::String::charToString (rest.getAndAdvance());
            while (line.isNotEmpty() && font.getStringWidthFloat (line + character) > width)
            {
                const auto slash = line.lastIndexOfChar ('/');
                const auto cut = slash > 0 ? slash + 1 : line.length();
                broken << line.substring (0, cut) << "\n";
                line = line.substring (cut);
            }
            line += character;
        }
        return broken + line;
    }

    // The text with every word that is wider than the width broken into pieces that fit, the first
    // starting a line.
    juce::String withLongWordsBroken (const juce::String& text, const juce::Font& font, float width)
    {
        juce::String result;
        juce::String word;
        const auto flush = [&]
        {
            if (word.isEmpty())
                return;
            if (font.getStringWidthFloat (word) > width)
            {
                // The layout would start the word on a line of its own anyway, unless it already does.
                const bool startsLine = result.isEmpty() || result.endsWithChar ('\n');
                result << (startsLine ? juce::String() : juce::String ("\n")) << brokenToWidth (word, font, width);
            }
            else
            {
                result << word;
            }
            word.clear();
        };

        for (auto rest = text.getCharPointer(); ! rest.isEmpty();)
        {
            const auto character = rest.getAndAdvance();
            if (juce::CharacterFunctions::isWhitespace (character))
            {
                flush();
                result += juce::String::charToString (character);
            }
            else
            {
                word += juce::String::charToString (character);
            }
        }
        flush();
        return result;
    }
} // namespace

CardLabel::CardLabel()
{
    // The card measures its texts at the column's whole width, so they are drawn across it.
    setBorderSize ({});
}
CardLabel::~CardLabel() = default;

juce::TextLayout CardLabel::layoutFor (int width) const
{
    const auto textWidth = static_cast<float> (juce::jmax (0, width));
    // Where not even one character fits there is nothing to break for.
    juce::AttributedString text (textWidth > 0.0f ? withLongWordsBroken (getText(), getFont(), textWidth) : getText());
    text.setFont (getFont());
    text.setColour (findColour (juce::Label::textColourId));
    text.setJustification (getJustificationType());
    juce::TextLayout layout;
    layout.createLayout (text, textWidth);
    return layout;
}

int CardLabel::heightFor (int width) const
{
    return static_cast<int> (std::ceil (layoutFor (width).getHeight())) + kExtraHeight;
}

void CardLabel::paint (juce::Graphics& g)
{
    layoutFor (getWidth()).draw (g, getLocalBounds().toFloat());
}
} // namespace ostrel::update
