// The update card's look: the two button kinds drawn into an image, the button fonts, the
// typeface rule and the pointing hand.

#include "editor/card/CardLook.h"
#include "editor/look/Colours.h"
#include "editor/look/LookAndFeel.h"

#include "support/JuceSupport.h"

#include <gtest/gtest.h>

namespace
{
// Size of every test button and image. The tests sample pixels at its centre, its left column and
// its top row.
constexpr int kWidth = 120;
constexpr int kHeight = 30;

class CardLookTest : public twv::test::JuceTest
{
protected:
    // Paints only the background of a button with the given component ID into a transparent image
    // of the button's size. Red is passed as the background colour, and the expected fills never
    // include red, so the look must choose its fill from the ID.
    juce::Image drawBackground (const juce::String& id, bool highlighted, bool down)
    {
        juce::TextButton button ("Download and install");
        button.setComponentID (id);
        button.setSize (kWidth, kHeight);
        juce::Image image (juce::Image::ARGB, kWidth, kHeight, true);
        juce::Graphics g (image);
        look.drawButtonBackground (g, button, juce::Colours::red, highlighted, down);
        return image;
    }

    // Paints only the label, never highlighted or down, so the glyph pixels stand alone on a
    // transparent ground.
    juce::Image drawText (const juce::String& id)
    {
        juce::TextButton button ("Download and install");
        button.setComponentID (id);
        button.setSize (kWidth, kHeight);
        juce::Image image (juce::Image::ARGB, kWidth, kHeight, true);
        juce::Graphics g (image);
        look.drawButtonText (g, button, false, false);
        return image;
    }

    twv::CardLook look;
};

// Each channel may differ by up to 2 out of 255, which absorbs rounding when the painter blends
// colours.
void expectColour (juce::Colour actual, juce::Colour expected, const char* where)
{
    constexpr int kTolerance = 2;
    EXPECT_NEAR (actual.getRed(), expected.getRed(), kTolerance) << where;
    EXPECT_NEAR (actual.getGreen(), expected.getGreen(), kTolerance) << where;
    EXPECT_NEAR (actual.getBlue(), expected.getBlue(), kTolerance) << where;
    EXPECT_NEAR (actual.getAlpha(), expected.getAlpha(), kTolerance) << where;
}

TEST_F (CardLookTest, ButtonsAreDrawnByTheirKind)
{
    // Fill and outline expected for buttons that are not "primary", including a button with no ID
    // at all.
    const juce::Colour plain (0xFFF1F0ED);
    const juce::Colour plainEdge (0xFF8A8A88);
    struct Row
    {
        const char* id;
        bool highlighted;
        bool down;
        juce::Colour fill;
        juce::Colour edge;
    };
    // The pressed primary fill. In every primary row the edge is that row's fill darkened by a
    // further 0.25, while secondary and plain rows keep plainEdge in every state.
    const auto pressedPrimary = twv::Colours::orange.darker (0.12f);
    const Row rows[] = {
        { "primary", false, true, pressedPrimary, pressedPrimary.darker (0.25f) },
        { "primary", true, false, twv::Colours::orange.brighter (0.08f), twv::Colours::orange.brighter (0.08f).darker (0.25f) },
        { "primary", false, false, twv::Colours::orange, twv::Colours::orange.darker (0.25f) },
        { "secondary", true, false, plain.brighter (0.04f), plainEdge },
        { "secondary", false, true, plain.darker (0.12f), plainEdge },
        { "", true, false, plain.brighter (0.04f), plainEdge },
        { "", false, false, plain, plainEdge },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.id) + (row.down ? " down" : row.highlighted ? " hovered" : ""));
        const auto image = drawBackground (row.id, row.highlighted, row.down);
        // The centre pixel gives the fill, and column 0 and row 0 give the outline, so the outline
        // must reach the image's border.
        expectColour (image.getPixelAt (kWidth / 2, kHeight / 2), row.fill, "inside");
        expectColour (image.getPixelAt (0, kHeight / 2), row.edge, "left edge");
        expectColour (image.getPixelAt (kWidth / 2, 0), row.edge, "top edge");
    }
}

TEST_F (CardLookTest, ButtonTextIsWhiteOnThePrimaryAndInkOnTheOthers)
{
    const std::pair<const char*, juce::Colour> rows[] = { { "primary", juce::Colours::white },
                                                          { "secondary", twv::Colours::ink },
                                                          { "", twv::Colours::ink } };
    for (const auto& [id, colour] : rows)
    {
        // Pixels the glyphs mostly cover; their colour is the text's, whatever the coverage.
        constexpr juce::uint8 kMostlyCovered = 128;
        const auto image = drawText (id);
        int solid = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (const auto pixel = image.getPixelAt (x, y); pixel.getAlpha() >= kMostlyCovered)
                {
                    ++solid;
                    // Alpha is forced opaque before the comparison because only the hue is tested.
                    // For example, a pixel with alpha 200 on the primary button must still be
                    // white.
                    expectColour (pixel.withAlpha (1.0f), colour, id);
                }
        // Guards against a blank image, which would pass the loop without a single check.
        EXPECT_GT (solid, 0) << id;
    }
}

TEST_F (CardLookTest, ButtonFontsAreBoldAndGrowWithTheButtonUpTo15)
{
    juce::TextButton button;
    // Font height is 0.45 of the button height, capped at 15. So 30 gives 13.5, 20 gives 9 and 33
    // gives 14.85, while 40 would give 18 and is held at 15.
    const std::pair<int, float> rows[] = { { 30, 13.5f }, { 20, 9.0f }, { 33, 14.85f }, { 40, 15.0f }, { 200, 15.0f } };
    for (const auto& [buttonHeight, fontHeight] : rows)
    {
        const auto font = look.getTextButtonFont (button, buttonHeight);
        EXPECT_FLOAT_EQ (font.getHeight(), fontHeight) << buttonHeight;
        // Beyond the height, the typeface and style must match the panel's bold font at that same
        // height.
        const auto expected = twv::LookAndFeel::font (fontHeight, true);
        EXPECT_EQ (font.getTypefaceName(), expected.getTypefaceName());
        EXPECT_EQ (font.getTypefaceStyle(), expected.getTypefaceStyle());
    }
}

TEST_F (CardLookTest, DefaultSansSerifTextIsSetInThePanelsTypeface)
{
    for (const bool bold : { false, true })
    {
        // A font that names no typeface asks for the default sans-serif. The look must swap that
        // for the panel's face in the matching weight.
        const juce::Font asked (14.5f, bold ? juce::Font::bold : juce::Font::plain);
        const auto face = look.getTypefaceForFont (asked);
        ASSERT_NE (face, nullptr);
        const auto panelFace = twv::LookAndFeel::font (14.5f, bold).getTypefacePtr();
        EXPECT_EQ (face->getName(), panelFace->getName());
        EXPECT_EQ (face->getStyle(), panelFace->getStyle());
    }

    // A font that names its typeface keeps it.
    juce::LookAndFeel_V4 framework;
    // The named face is checked against what the framework's own LookAndFeel_V4 picks, so the test
    // holds whether or not that face is installed.
    const juce::Font named ("DejaVu Serif", 14.0f, juce::Font::plain);
    EXPECT_EQ (look.getTypefaceForFont (named)->getName(), framework.getTypefaceForFont (named)->getName());
}

TEST_F (CardLookTest, ButtonsGetThePointingHand)
{
    juce::TextButton button;
    juce::ToggleButton toggle;
    juce::Label label;
    // Text and toggle buttons get the pointing hand, but a label must not, so the look cannot be
    // giving it to every component.
    EXPECT_EQ (look.getMouseCursorFor (button), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_EQ (look.getMouseCursorFor (toggle), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_NE (look.getMouseCursorFor (label), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}

TEST_F (CardLookTest, ThePaletteColoursTheCard)
{
    // Framework colour IDs map to the panel's colours: ink for text, orange for the on state and
    // progress, orange at 0.3 alpha for highlights, and a fixed grey for the window background.
    EXPECT_EQ (look.findColour (juce::Label::textColourId), twv::Colours::ink);
    EXPECT_EQ (look.findColour (juce::TextButton::textColourOffId), twv::Colours::ink);
    EXPECT_EQ (look.findColour (juce::TextButton::buttonOnColourId), twv::Colours::orange);
    EXPECT_EQ (look.findColour (juce::ProgressBar::foregroundColourId), twv::Colours::orange);
    EXPECT_EQ (look.findColour (juce::TextEditor::highlightColourId), twv::Colours::orange.withAlpha (0.3f));
    EXPECT_EQ (look.findColour (juce::ResizableWindow::backgroundColourId), juce::Colour (0xFFD3D3D1));
}
} // namespace
