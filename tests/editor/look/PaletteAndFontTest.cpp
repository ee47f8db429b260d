/*
 * Checks the fixed palette and dot separator, the framework colour ids and tooltip colours the
 * look sets, which controls get a pointing cursor, and that a label keeps its own font. It also
 * checks how Typefaces builds its regular and heavy faces from a Source callback. Broken or
 * missing bytes leave a face null, and font() then falls back to a plain default font of the
 * requested height. The shared instance is a single object that every thread gets.
 */
#include "LookTestSupport.h"

#include "editor/look/Typefaces.h"

#include <BinaryData.h>

#include <future>
#include <vector>

namespace
{
using twv::test::FixedLook;

// Red and accent are both expected to be 0xFFFF3B1F. The list has eleven entries but only ten
// distinct values.
TEST (Palette, HoldsTheElevenColoursAndTheReadoutDot)
{
    const std::pair<juce::Colour, juce::uint32> colours[] = {
        { twv::Colours::plate, 0xFFB9B9B9 },    { twv::Colours::ink, 0xFF2A2A2A },
        { twv::Colours::inkDim, 0xFF55534F },   { twv::Colours::glass, 0xFF0F0F10 },
        { twv::Colours::screenText, 0xFFE9E8E4 }, { twv::Colours::screenDim, 0xFF7C7B77 },
        { twv::Colours::screenGrid, 0xFF2A2A2C }, { twv::Colours::orange, 0xFFFF5A1F },
        { twv::Colours::red, 0xFFFF3B1F },      { twv::Colours::ledGreen, 0xFF3EE87A },
        { twv::Colours::accent, 0xFFFF3B1F },
    };
    for (const auto& [colour, argb] : colours)
        EXPECT_EQ (colour.getARGB(), argb);

    // The dot is a space, the middle dot U+00B7 and another space, three characters in all.
    EXPECT_EQ (twv::dot, juce::String (" ") + juce::String::charToString (0x00b7) + " ");
    EXPECT_EQ (twv::dot.length(), 3);
}

struct Look : twv::test::JuceTest
{
    FixedLook look;
};

// The knob outline and fill ids are transparent, so the framework draws nothing of its own for
// rotary sliders.
TEST_F (Look, SetsTheFrameworkColourIdsOfThePanel)
{
    const std::pair<int, juce::Colour> ids[] = {
        { juce::Slider::rotarySliderOutlineColourId, juce::Colours::transparentBlack },
        { juce::Slider::rotarySliderFillColourId, juce::Colours::transparentBlack },
        { juce::Label::textColourId, twv::Colours::ink },
        { juce::PopupMenu::backgroundColourId, twv::Colours::plate },
        { juce::PopupMenu::textColourId, twv::Colours::ink },
        { juce::PopupMenu::highlightedBackgroundColourId, twv::Colours::ink },
        { juce::PopupMenu::highlightedTextColourId, twv::Colours::plate },
        { juce::PopupMenu::headerTextColourId, twv::Colours::inkDim },
    };
    for (const auto& [id, colour] : ids)
        EXPECT_EQ (look.findColour (id), colour) << "colour id " << id;

    EXPECT_EQ (look.tipFill.getARGB(), 0xFFD3D3D1u);
    EXPECT_EQ (look.tipEdge.getARGB(), 0xFF9C9C9Au);
    // A fresh LookAndFeel, unlike FixedLook, starts at a menu scale of 1.
    EXPECT_EQ (twv::LookAndFeel().menuScale, 1.0f);
}

// Sliders and both kinds of button get the pointing hand. A label or a bare component gets the
// default cursor.
TEST_F (Look, PointsAtSlidersAndButtonsOnly)
{
    juce::Slider knob;
    juce::TextButton button;
    juce::ToggleButton toggle;
    juce::Label label;
    juce::Component plain;

    const juce::MouseCursor hand (juce::MouseCursor::PointingHandCursor);
    EXPECT_TRUE (look.getMouseCursorFor (knob) == hand);
    EXPECT_TRUE (look.getMouseCursorFor (button) == hand);
    EXPECT_TRUE (look.getMouseCursorFor (toggle) == hand);
    EXPECT_TRUE (look.getMouseCursorFor (label) == juce::MouseCursor());
    EXPECT_TRUE (look.getMouseCursorFor (plain) == juce::MouseCursor());
}

TEST_F (Look, KeepsALabelsOwnFont)
{
    juce::Label label;
    const juce::Font own (21.0f, juce::Font::bold | juce::Font::italic);
    label.setFont (own);
    // The label is set to 21, bold italic, so a result matching it can only be the label's own
    // font, not one from the look.
    EXPECT_EQ (look.getLabelFont (label), own);
}

// A source of font bytes that records what it was asked for.
struct RecordingSource
{
    std::vector<juce::String> asked;
    juce::MemoryBlock regular;
    juce::MemoryBlock bold;

    // The returned callback captures this, so the RecordingSource must outlive every call to it.
    // It records each requested name in order. It returns the bold block for the bold resource
    // name and the regular block for any other name. An empty block gives null with a size of 0.
    twv::Typefaces::Source source()
    {
        return [this] (const char* name, int& size) -> const void*
        {
            asked.emplace_back (name);
            const auto& block = juce::String (name) == twv::Typefaces::boldResource ? bold : regular;
            size = static_cast<int> (block.getSize());
            return block.getSize() > 0 ? block.getData() : nullptr;
        };
    }
};

// In each case both blocks hold the same bad bytes. Both faces must come out null, and both
// resources must still be requested, regular first and then bold. A bold request then gets a
// plain, non-bold default font.
TEST_F (Look, AFaceThatCannotBeMadeGivesThePlainDefaultFontOfTheAskedHeight)
{
    const char notAFont[] = "these bytes are no TrueType font at all";
    // A TrueType table directory of four tables whose data lie past the end of the bytes.
    const unsigned char cutShort[] = {
        0, 1, 0, 0, 0, 4, 0, 64, 0, 2, 0, 0,
        'c', 'm', 'a', 'p', 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 64,
        'h', 'e', 'a', 'd', 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 54,
        'h', 'h', 'e', 'a', 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 36,
        'm', 'a', 'x', 'p', 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 32,
    };
    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
    };
    const Case cases[] = {
        { "missing resource", {} },
        { "bytes that are no font", juce::MemoryBlock (notAFont, sizeof (notAFont)) },
        { "a font cut short", juce::MemoryBlock (cutShort, sizeof (cutShort)) },
    };

    for (const auto& c : cases)
    {
        RecordingSource recording;
        recording.regular = c.bytes;
        recording.bold = c.bytes;
        const auto faces = twv::Typefaces::makeFrom (recording.source());

        EXPECT_EQ (faces.regular, nullptr) << c.what;
        EXPECT_EQ (faces.heavy, nullptr) << c.what;
        EXPECT_EQ (recording.asked, (std::vector<juce::String> { "DMSansRegular_ttf", "DMSansBold_ttf" })) << c.what;

        for (const bool bold : { false, true })
        {
            const auto font = faces.font (17.5f, bold);
            EXPECT_EQ (font, juce::Font (17.5f, juce::Font::plain)) << c.what << (bold ? " bold" : " regular");
            EXPECT_FALSE (font.isBold()) << c.what;
        }
    }
}

TEST_F (Look, OneGoodFaceStandsWhenTheOtherCannotBeMade)
{
    int size = 0;
    const auto* regular = BinaryData::getNamedResource ("DMSansRegular_ttf", size);
    ASSERT_NE (regular, nullptr);

    RecordingSource recording;
    recording.regular = juce::MemoryBlock (regular, static_cast<size_t> (size));
    // The bold bytes are the first 2000 bytes of the regular font.
    recording.bold = juce::MemoryBlock (regular, 2000); // the directory is there, the tables are cut off
    const auto faces = twv::Typefaces::makeFrom (recording.source());

    ASSERT_NE (faces.regular, nullptr);
    EXPECT_EQ (faces.heavy, nullptr);
    EXPECT_EQ (faces.font (12.0f, false).getTypefaceName(), "DM Sans");
    // With the heavy face missing, a bold request does not borrow the regular face. It gets the
    // plain default font.
    EXPECT_EQ (faces.font (12.0f, true), juce::Font (12.0f, juce::Font::plain));
}

TEST_F (Look, TextIsSetInTheEmbeddedDMSans)
{
    const auto regular = twv::LookAndFeel::font (13.0f, false);
    const auto bold = twv::LookAndFeel::font (13.0f, true);
    EXPECT_EQ (regular.getTypefaceName(), "DM Sans");
    EXPECT_EQ (bold.getTypefaceName(), "DM Sans");
    EXPECT_TRUE (bold.getTypefaceStyle().containsIgnoreCase ("bold")) << bold.getTypefaceStyle();
    EXPECT_FALSE (regular.getTypefaceStyle().containsIgnoreCase ("bold")) << regular.getTypefaceStyle();
    // The same word must be wider in the bold face, which shows the two styles really are
    // different faces.
    EXPECT_GT (bold.getStringWidthFloat ("tidewend"), regular.getStringWidthFloat ("tidewend"));
}

// Four threads and the main thread each request the shared instance at about the same time. All
// five must get the same address.
TEST_F (Look, TheSharedTypefacesAreMadeOnceForEveryThread)
{
    std::vector<std::future<const twv::Typefaces*>> askers;
    for (int i = 0; i < 4; ++i)
        askers.push_back (std::async (std::launch::async, [] { return &twv::Typefaces::shared(); }));
    const auto* first = &twv::Typefaces::shared();
    for (auto& asker : askers)
        EXPECT_EQ (asker.get(), first);

    EXPECT_FLOAT_EQ (twv::LookAndFeel::font (9.0f, false).getHeight(), 9.0f);
    EXPECT_FLOAT_EQ (twv::LookAndFeel::font (14.0f, true).getHeight(), 14.0f);
}
} // namespace
