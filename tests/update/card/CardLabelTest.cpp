// How the card's labels break a word wider than their line: in one pass, yet exactly where
// measuring each line whole puts the breaks, and never between a character and its accent.

#include "CardFixture.h"

using namespace ostrel::update;

namespace
{
// The breaks found by measuring every line whole, one character more at a time: the plain way,
// whose cost grows with the square of a word's length.
juce::String brokenLineByLine (const juce::String& word, const juce::Font& font, float width)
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

juce::String wordsBrokenLineByLine (const juce::String& text, const juce::Font& font, float width)
{
    juce::String result;
    for (const auto& word : juce::StringArray::fromTokens (text, " ", ""))
    {
        if (result.isNotEmpty())
            result << " ";
        if (font.getStringWidthFloat (word) > width)
            result << (result.isEmpty() ? "" : "\n") << brokenLineByLine (word, font, width);
        else
            result << word;
    }
    return result;
}

class CardLabelBreaks : public twv::test::JuceTest
{
protected:
    // Before anything that may open the display, as for every card test.
    CardLabelBreaks() { harness::actAsStandaloneApplication(); }
};

TEST_F (CardLabelBreaks, ALongWordBreaksWhereMeasuringEachLineWholeBreaksIt)
{
    const juce::String texts[] = {
        "It is saved at /home/someone/.local/share/Ostrel/Updates/TidewendPello-3f9c2a7d51e08b64/"
        "TidewendPello-1.2.0-linux-x64.tar.gz -- before you install it",
        juce::String::repeatedString ("x", 500),
        juce::String::repeatedString ("iWAV.", 120),
        juce::String::repeatedString ("/", 90) + juce::String::repeatedString ("a/bb", 60),
        "short words, then " + juce::String::repeatedString ("Tidewend", 40) + " and the end",
        juce::String::fromUTF8 ("\xe6\xb3\xa2\xe3\x81\xae\xe9\x9f\xb3") + juce::String::repeatedString (juce::String::fromUTF8 ("\xe6\xb3\xa2\xe3\x81\xae\xe9\x9f\xb3"), 40),
    };
    for (const auto height : { 14.5f, 19.0f })
        for (const auto width : { 60.0f, 250.0f, 416.0f })
        {
            const juce::Font font (height);
            for (const auto& text : texts)
                EXPECT_EQ (withLongWordsBroken (text, font, width), wordsBrokenLineByLine (text, font, width))
                    << text.substring (0, 40) << " at " << width << " and " << height;
        }
}

TEST_F (CardLabelBreaks, NoLineStartsWithAnAccentOrAJoiner)
{
    const juce::String accented = juce::String::fromUTF8 ("e\xcc\x81");
    const juce::String joined = juce::String::fromUTF8 ("\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x94\xac"); // woman, joiner, microscope
    const juce::String selected = juce::String::fromUTF8 ("\xe2\x9c\x8c\xef\xb8\x8f");                  // hand and its emoji selector
    const juce::Font font (19.0f);
    for (const auto& sign : { accented, joined, selected })
        for (const auto width : { 50.0f, 120.0f, 416.0f })
        {
            const auto text = "a" + juce::String::repeatedString (sign, 150);
            const auto broken = withLongWordsBroken (text, font, width);
            EXPECT_EQ (broken.removeCharacters ("\n"), text);
            for (const auto& line : juce::StringArray::fromLines (broken))
            {
                EXPECT_TRUE (line.startsWith ("a") || line.startsWith (sign)) << line;
                EXPECT_FALSE (line.endsWithChar (0x200d)) << line;
            }
        }
}

TEST_F (CardLabelBreaks, ALabelShowsAtMostItsBound)
{
    CardLabel label;
    label.setFont (juce::Font (14.5f));
    label.setText (juce::String::repeatedString ("word ", 200000), juce::dontSendNotification);
    int glyphs = 0;
    for (const auto& line : label.layoutFor (400))
        for (const auto* run : line.runs)
            glyphs += run->glyphs.size();
    EXPECT_LE (glyphs, CardLabel::kMaxCharactersShown + 1);
}

// The label keeps its layout between paints: it must follow every change of what it was made from.
TEST_F (CardLabelBreaks, TheKeptLayoutFollowsEveryChange)
{
    CardLabel label;
    label.setFont (juce::Font (14.5f));
    label.setText ("There is no newer version of Tidewend Vantel.", juce::dontSendNotification);
    const auto firstColour = [&label] { return label.layoutFor (400).getLine (0).runs.getFirst()->colour; };

    EXPECT_EQ (label.layoutFor (400).getNumLines(), 1);
    EXPECT_GT (label.layoutFor (150).getNumLines(), 1);
    EXPECT_EQ (label.layoutFor (400).getNumLines(), 1);

    const auto plainHeight = label.heightFor (400);
    label.setFont (juce::Font (29.0f));
    EXPECT_GT (label.heightFor (400), plainHeight);

    label.setColour (juce::Label::textColourId, juce::Colours::red);
    EXPECT_EQ (firstColour(), juce::Colours::red);

    label.setText (juce::String::repeatedString ("more words ", 20), juce::dontSendNotification);
    EXPECT_GT (label.layoutFor (400).getNumLines(), 1);

}
} // namespace
