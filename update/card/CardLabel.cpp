#include "update/card/CardLabel.h"

#include "update/Utf8Text.h"
#include "update/card/LineBreaks.h"

#include <cmath>
#include <optional>
#include <vector>

namespace ostrel::update
{
namespace
{
    using Characters = std::vector<juce::juce_wchar>;

    // Where a width added up character by character may differ from the font's own measure of the
    // whole text by rounding alone. Closer to the line's width than this, the whole is measured.
    constexpr float kMeasureTolerance = 0.05f;

    juce::String textOf (const juce::juce_wchar* begin, const juce::juce_wchar* end)
    {
        return { juce::CharPointer_UTF32 (begin), juce::CharPointer_UTF32 (end) };
    }

    Characters charactersOf (const juce::String& text)
    {
        Characters characters;
        for (auto rest = text.getCharPointer(); ! rest.isEmpty();)
            characters.push_back (rest.getAndAdvance());
        return characters;
    }

    // How much wider a text ending in the one character gets when the other follows. A font
    // measures a text as the sum of each character's advance, which depends only on the character
    // after it, so the whole is never measured again for one more character.
    float widening (const juce::Font& font, juce::juce_wchar last, juce::juce_wchar next)
    {
        const juce::juce_wchar pair[] = { last, next };
        return font.getStringWidthFloat (textOf (pair, pair + 2)) - font.getStringWidthFloat (textOf (pair, pair + 1));
    }

    // Appends the word with a line feed wherever it must break to fit the width: after the last
    // slash that fits, else after the last character that does. The layout breaks lines only
    // between words, so this is the one way a longer word keeps to the width. A break never parts
    // a character from the accent or joiner after it: it goes to the nearest place before where
    // one may go, or, on a line that is all one sign, to the first place after.
    void appendBrokenToWidth (const juce::juce_wchar* word, size_t length, const juce::Font& font, float width, Characters& out)
    {
        const auto measure = [&] (size_t from, size_t to) { return font.getStringWidthFloat (textOf (word + from, word + to)); };

        size_t start = 0; // the line so far is word[start, end)
        float lineWidth = 0.0f;
        std::optional<size_t> lastSlash; // within the line, not at its start
        size_t unbreakableTo = 0;        // no break may go at a place up to here

        // Where the line before word[end] is cut, or nothing when no break may go in it.
        const auto cutBefore = [&] (size_t end) -> std::optional<size_t>
        {
            if (lastSlash.has_value() && mayBreakBetween (word[*lastSlash], word[*lastSlash + 1]))
                return *lastSlash + 1;
            if (const auto at = lastBreakWithin (word, juce::jmax (start, unbreakableTo), end); at > 0)
                return at;
            unbreakableTo = end;
            return std::nullopt;
        };

        for (size_t end = 0; end < length; ++end)
        {
            const auto widthWith = [&]
            {
                const auto added = end == start ? measure (end, end + 1) : lineWidth + widening (font, word[end - 1], word[end]);
                return std::abs (added - width) > kMeasureTolerance ? added : measure (start, end + 1);
            };

            auto wider = widthWith();
            while (end > start && wider > width)
            {
                const auto cut = cutBefore (end);
                if (! cut.has_value())
                    break;
                out.insert (out.end(), word + start, word + *cut);
                out.push_back ('\n');
                start = *cut;
                lastSlash.reset();
                lineWidth = start < end ? measure (start, end) : 0.0f;
                wider = widthWith();
            }
            lineWidth = wider;
            if (word[end] == '/' && end > start)
                lastSlash = end;
        }
        out.insert (out.end(), word + start, word + length);
    }

    // The bottom of the last line that ends within the height, or 0 when not even the first does.
    int bottomOfWholeLines (const juce::TextLayout& layout, int height)
    {
        int bottom = 0;
        for (const auto& line : layout)
        {
            const auto lineBottom = static_cast<int> (std::ceil (line.getLineBoundsY().getEnd()));
            if (lineBottom > height)
                break;
            bottom = lineBottom;
        }
        return bottom;
    }
} // namespace

// Each word is measured once, and only a wider one character by character.
juce::String withLongWordsBroken (const juce::String& text, const juce::Font& font, float width)
{
    const auto characters = charactersOf (text);
    Characters result;
    result.reserve (characters.size() * 2 + 1);

    for (size_t i = 0; i < characters.size();)
    {
        if (juce::CharacterFunctions::isWhitespace (characters[i]))
        {
            result.push_back (characters[i++]);
            continue;
        }
        auto wordEnd = i;
        while (wordEnd < characters.size() && ! juce::CharacterFunctions::isWhitespace (characters[wordEnd]))
            ++wordEnd;

        const auto* word = characters.data() + i;
        if (font.getStringWidthFloat (textOf (word, characters.data() + wordEnd)) > width)
        {
            // The layout would start the word on a line of its own anyway, unless it already does.
            if (! result.empty() && result.back() != '\n')
                result.push_back ('\n');
            appendBrokenToWidth (word, wordEnd - i, font, width, result);
        }
        else
        {
            result.insert (result.end(), word, characters.data() + wordEnd);
        }
        i = wordEnd;
    }
    result.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (result.data()));
}

CardLabel::CardLabel()
{
    // The card measures its texts at the column's whole width, so they are drawn across it.
    setBorderSize ({});
}
CardLabel::~CardLabel() = default;

const juce::TextLayout& CardLabel::layoutFor (int width) const
{
    const auto text = getText();
    const auto textFont = getFont();
    const auto colour = findColour (juce::Label::textColourId);
    const auto justified = getJustificationType().getFlags();
    const bool sameText = text.getCharPointer() == laid.text.getCharPointer() || text == laid.text;
    if (sameText && width == laid.width && textFont == laid.font && colour == laid.colour && justified == laid.justification)
        return laid.layout;

    const auto textWidth = static_cast<float> (juce::jmax (0, width));
    const auto shown = shortenedTo (text, kMaxCharactersShown);
    // Where not even one character fits there is nothing to break for.
    juce::AttributedString attributed (textWidth > 0.0f ? withLongWordsBroken (shown, textFont, textWidth) : shown);
    attributed.setFont (textFont);
    attributed.setColour (colour);
    attributed.setJustification (justified);

    laid.layout.createLayout (attributed, textWidth);
    laid.text = text;
    laid.font = textFont;
    laid.colour = colour;
    laid.justification = justified;
    laid.width = width;
    return laid.layout;
}

int CardLabel::heightFor (int width) const
{
    return static_cast<int> (std::ceil (layoutFor (width).getHeight())) + kExtraHeight;
}

int CardLabel::heightWithin (int width, int maxHeight) const
{
    const auto whole = heightFor (width);
    if (whole <= maxHeight)
        return whole;
    return bottomOfWholeLines (layoutFor (width), maxHeight);
}

void CardLabel::paint (juce::Graphics& g)
{
    const auto& layout = layoutFor (getWidth());
    // Given less room than its lines need, the label shows the lines that fit whole, as
    // heightWithin measured them, and no part of the next.
    if (heightFor (getWidth()) > getHeight())
        if (const auto bottom = bottomOfWholeLines (layout, getHeight()); bottom > 0)
            g.reduceClipRegion (0, 0, getWidth(), bottom);
    layout.draw (g, getLocalBounds().toFloat());
}
} // namespace ostrel::update
