/*
 * Tests how twv::LookAndFeel sizes and paints popup menus and tooltips. Menu tests use a
 * FixedLook, whose menuScale is fixed, read back its menu metrics, and paint a section header onto
 * a transparent Canvas to check pixels at known spots. Tooltip tests work through three static
 * helpers and the look's own methods. tipLayout sets the text and tipBoxFor places the box,
 * getTooltipBounds combines the two, and drawTooltip paints the result. Painted images are also
 * written out with saveForViewing so a person can inspect them.
 */
#include "LookTestSupport.h"

namespace
{
using twv::test::Canvas;
using twv::test::closeTo;
using twv::test::FixedLook;

struct MenuLook : twv::test::JuceTest
{
};

TEST_F (MenuLook, MetricsGrowWithTheMenuScale)
{
    struct Case
    {
        float scale;
        float fontHeight;
        int separatorHeight;
        int border;
        int itemHeight; // for a standard height of 0
    };
    const Case cases[] = {
        { 1.0f, 13.0f, 9, 3, 21 }, // nearest (1.6 x 13) = nearest (20.8)
        { 2.0f, 26.0f, 18, 6, 42 }, // nearest (41.6)
        { 1.25f, 16.25f, 11, 4, 26 },
    };
    const juce::String text ("load preset file");

    for (const auto& c : cases)
    {
        FixedLook look (c.scale);
        EXPECT_FLOAT_EQ (look.getPopupMenuFont().getHeight(), c.fontHeight) << c.scale;
        EXPECT_EQ (look.getPopupMenuBorderSize(), c.border) << c.scale;

        int width = -1, height = -1;
        // An empty text with the separator flag: its width is expected to stay at 50 at every
        // scale, while its height scales.
        look.getIdealPopupMenuItemSize ({}, true, 0, width, height);
        EXPECT_EQ (width, 50) << c.scale;
        EXPECT_EQ (height, c.separatorHeight) << c.scale;

        const auto textWidth = juce::roundToInt (twv::LookAndFeel::font (c.fontHeight, false).getStringWidthFloat (text));
        look.getIdealPopupMenuItemSize (text, false, 0, width, height);
        EXPECT_EQ (height, c.itemHeight) << c.scale;
        // With a standard height of 0, the item height is also used as the sideways room, once on
        // each side of the text.
        EXPECT_EQ (width, textWidth + 2 * c.itemHeight) << c.scale;

        // A standard height above 0 replaces the scaled item height, so the sideways room becomes
        // 2 × 30 = 60.
        look.getIdealPopupMenuItemSize (text, false, 30, width, height);
        EXPECT_EQ (height, 30) << "a standard height above 0 stands";
        EXPECT_EQ (width, textWidth + 60);
    }
}

// The area starts one border in from the left, and the canvas adds a border on both sides, so the
// canvas stands in for the menu window. The rule is checked against the canvas edges.
TEST_F (MenuLook, ASectionHeaderRulesTheWholeMenuAndIndentsItsName)
{
    for (const float scale : { 1.0f, 2.0f })
    {
        FixedLook look (scale);
        const auto border = look.getPopupMenuBorderSize();
        const juce::Rectangle<int> area (border, 10, 200, juce::roundToInt (24 * scale));
        Canvas canvas (area.getWidth() + 2 * border, area.getBottom() + 4);
        {
            juce::Graphics g (canvas.image);
            look.drawPopupMenuSectionHeader (g, area, "mapped controls");
        }
        twv::test::saveForViewing (canvas.image, "menu-section-header-" + juce::String (scale));

        // The rule: one pixel high, 5 pixels clear of each side of the menu window.
        const auto ruleY = area.getY() + juce::roundToInt (4 * scale);
        const auto rule = twv::Colours::ink.withAlpha (0.3f);
        EXPECT_TRUE (closeTo (canvas.at (5, ruleY), rule)) << scale;
        EXPECT_TRUE (closeTo (canvas.at (canvas.image.getWidth() - 6, ruleY), rule)) << scale;
        EXPECT_EQ (canvas.at (4, ruleY).getAlpha(), 0) << scale;
        EXPECT_EQ (canvas.at (canvas.image.getWidth() - 5, ruleY).getAlpha(), 0) << scale;
        EXPECT_EQ (canvas.at (20, ruleY - 1).getAlpha(), 0) << scale;
        EXPECT_EQ (canvas.at (20, ruleY + 1).getAlpha(), 0) << scale;

        // The name: in the header colour, starting at the inset, inside the lower text box.
        const auto textHeight = juce::roundToInt (area.getHeight() / 1.5f);
        // At scale 1 the text height is 24 / 1.5 = 16 and the inset is round(14 / 1.3) − 3 + 6 =
        // 14. That gives a text box of (17, 18, 178, 16).
        const auto inset = juce::roundToInt ((textHeight - 2) / 1.3f) - border + 6;
        const juce::Rectangle<int> textBox (area.getX() + inset, area.getBottom() - textHeight,
                                            area.getWidth() - inset - 8, textHeight);
        juce::Rectangle<int> text;
        // Collects every painted pixel below the rule row into one rectangle. Only the name can
        // paint there.
        for (int y = ruleY + 1; y < canvas.image.getHeight(); ++y)
            for (int x = 0; x < canvas.image.getWidth(); ++x)
                if (canvas.at (x, y).getAlpha() > 0)
                    text = text.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : text.getUnion ({ x, y, 1, 1 });
        ASSERT_FALSE (text.isEmpty()) << scale;
        EXPECT_TRUE (textBox.contains (text)) << scale << ": " << text.toString() << " outside " << textBox.toString();
        EXPECT_LE (text.getX() - textBox.getX(), juce::roundToInt (2 * scale)) << "left-aligned";
    }
}

// The title is the text before the first newline. The rest is the body, which may wrap or keep its
// own line breaks.
TEST (TipLayout, ATitleLineIsBoldOverARegularBody)
{
    twv::test::ensureJuce();
    const auto single = twv::LookAndFeel::tipLayout ("freeze");
    ASSERT_EQ (single.getNumLines(), 1);
    for (auto* run : single.getLine (0).runs)
        EXPECT_EQ (run->font, twv::LookAndFeel::font (13.0f, false));

    const auto titled = twv::LookAndFeel::tipLayout ("freeze\nholds the window that plays now.");
    ASSERT_GE (titled.getNumLines(), 2);
    // The filter looks only at runs that start inside the six letters of "freeze" and have glyphs.
    // This leaves out any run at the newline that draws nothing.
    for (auto* run : titled.getLine (0).runs)
        if (run->glyphs.size() > 0 && run->stringRange.getStart() < 6)
            EXPECT_EQ (run->font, twv::LookAndFeel::font (13.0f, true));
    for (int line = 1; line < titled.getNumLines(); ++line)
        for (auto* run : titled.getLine (line).runs)
            EXPECT_EQ (run->font, twv::LookAndFeel::font (12.5f, false)) << "the body starts on the line after the title";
    EXPECT_GT (titled.getLine (1).lineOrigin.y, titled.getLine (0).lineOrigin.y);

    // Only the first newline splits: the rest of the body keeps its own breaks.
    const auto twoBreaks = twv::LookAndFeel::tipLayout ("mix\nfirst line\nsecond line");
    EXPECT_GE (twoBreaks.getNumLines(), 3);
}

// The same body is tested with and without a title line. Either way the width must stay at 300 or
// less, so a long text has to wrap across several lines.
TEST (TipLayout, LongTextsWrapToBalancedLinesNoWiderThan300)
{
    twv::test::ensureJuce();
    const juce::String body ("sets how long each reversed window lasts, in milliseconds or as a note division "
                             "of the host tempo when sync is on; longer windows play longer phrases backwards.");
    const auto layout = twv::LookAndFeel::tipLayout ("length\n" + body);
    EXPECT_LE (layout.getWidth(), 300.0f);
    EXPECT_GE (layout.getNumLines(), 3);

    const auto plain = twv::LookAndFeel::tipLayout (body);
    EXPECT_LE (plain.getWidth(), 300.0f);
    EXPECT_GE (plain.getNumLines(), 2);
}

// The box is the text size plus 24 wide and 16 high. To the right, x is the mouse x plus 24. To
// the left, the box ends 12 short of the mouse x. Below, y is the mouse y plus 6. Above, the box
// ends 6 short of the mouse y. The side is chosen against the area's centre, and a mouse exactly
// on the centre stays right and below. For example, a 301-wide area has its centre at 150, so a
// mouse at 151 opens left with x = 151 − 12 − 124 = 15. Afterwards the box is moved, or cut, to
// fit inside the area.
TEST (TipBox, OpensBesideTheMouseOnTheSideWithMoreRoomAndKeepsInsideTheArea)
{
    struct Case
    {
        const char* what;
        juce::Point<int> textSize;
        juce::Point<int> mouse;
        juce::Rectangle<int> area;
        juce::Rectangle<int> expected;
    };
    const juce::Rectangle<int> window (0, 0, 800, 600);
    const Case cases[] = {
        { "upper left: right of and below the mouse", { 100, 40 }, { 100, 100 }, window, { 124, 106, 124, 56 } },
        { "upper right: left of the mouse", { 100, 40 }, { 700, 100 }, window, { 564, 106, 124, 56 } },
        { "lower left: above the mouse", { 100, 40 }, { 100, 500 }, window, { 124, 438, 124, 56 } },
        { "lower right: left and above", { 100, 40 }, { 700, 500 }, window, { 564, 438, 124, 56 } },
        { "on the centre stays right and below", { 100, 40 }, { 400, 300 }, window, { 424, 306, 124, 56 } },
        { "centre found by integer halving", { 100, 40 }, { 150, 10 }, { 0, 0, 301, 200 }, { 174, 16, 124, 56 } },
        { "one past that centre opens left", { 100, 40 }, { 151, 10 }, { 0, 0, 301, 200 }, { 15, 16, 124, 56 } },
        { "near the right edge: moved in", { 300, 40 }, { 290, 10 }, { 0, 0, 600, 600 }, { 276, 16, 324, 56 } },
        { "past the right edge of a narrow area", { 100, 40 }, { 120, 10 }, { 0, 0, 250, 600 }, { 126, 16, 124, 56 } },
        { "past the left edge", { 250, 40 }, { 200, 20 }, { 0, 0, 300, 200 }, { 0, 26, 274, 56 } },
        { "past the top edge", { 100, 170 }, { 20, 190 }, { 0, 0, 300, 200 }, { 44, 0, 124, 186 } },
        { "past the bottom edge", { 100, 80 }, { 20, 100 }, { 0, 0, 300, 200 }, { 44, 104, 124, 96 } },
        { "larger than the area: cut to it", { 400, 300 }, { 50, 50 }, { 10, 20, 300, 200 }, { 10, 20, 300, 200 } },
        { "an area away from the origin", { 100, 40 }, { 1900, 1100 }, { 1000, 500, 1000, 700 }, { 1764, 1038, 124, 56 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (twv::LookAndFeel::tipBoxFor (c.textSize, c.mouse, c.area), c.expected) << c.what;
}

// The mouse at (10, 10) is in the upper left, so the box opens right and below at (10 + 24, 10 +
// 6) = (34, 16). The size is the ceiling of the layout size plus 24 by 16.
TEST (TipBox, TheTooltipBoundsFrameTheLaidOutText)
{
    twv::test::ensureJuce();
    FixedLook look;
    const juce::String text ("undo\ntakes back the last change of a control.");
    const auto layout = twv::LookAndFeel::tipLayout (text);
    const auto bounds = look.getTooltipBounds (text, { 10, 10 }, { 0, 0, 1000, 962 });
    EXPECT_EQ (bounds.getWidth(), static_cast<int> (std::ceil (layout.getWidth())) + 24);
    EXPECT_EQ (bounds.getHeight(), static_cast<int> (std::ceil (layout.getHeight())) + 16);
    EXPECT_EQ (bounds.getPosition(), juce::Point<int> (34, 16));
}

// Checks the outermost pixels for the edge colour, then two orange columns at x = 1 and 2, and the
// fill from x = 4 inward. Any pixel that differs from the fill is taken as text.
TEST (TipDrawing, FillsFramesAndMarksTheLeftEdge)
{
    twv::test::ensureJuce();
    FixedLook look;
    const juce::String text ("fire\nstarts a window at the newest audio.");
    const auto bounds = look.getTooltipBounds (text, {}, { 0, 0, 1000, 962 });
    Canvas canvas (bounds.getWidth(), bounds.getHeight());
    {
        juce::Graphics g (canvas.image);
        look.drawTooltip (g, text, bounds.getWidth(), bounds.getHeight());
    }
    twv::test::saveForViewing (canvas.image, "tooltip");

    const auto w = bounds.getWidth(), h = bounds.getHeight();
    EXPECT_TRUE (closeTo (canvas.at (0, 0), look.tipEdge));
    EXPECT_TRUE (closeTo (canvas.at (w - 1, h / 2), look.tipEdge));
    EXPECT_TRUE (closeTo (canvas.at (w / 2, h - 1), look.tipEdge));
    EXPECT_TRUE (closeTo (canvas.at (1, h / 2), twv::Colours::orange));
    EXPECT_TRUE (closeTo (canvas.at (2, h / 2), twv::Colours::orange));
    EXPECT_TRUE (closeTo (canvas.at (4, h / 2), look.tipFill));
    EXPECT_TRUE (closeTo (canvas.at (6, 4), look.tipFill));

    // Text only inside the padding.
    int inkPixels = 0;
    for (int y = 1; y < h - 1; ++y)
        for (int x = 4; x < w - 1; ++x)
            if (! closeTo (canvas.at (x, y), look.tipFill, 8))
            {
                ++inkPixels;
                // The text rectangle is inset 12 pixels sideways and 8 pixels vertically, the same
                // padding that getTooltipBounds adds.
                EXPECT_TRUE (juce::Rectangle<int> (12, 8, w - 24, h - 16).contains (x, y)) << x << ", " << y;
            }
    // Requiring a minimum number of text pixels makes sure the text was actually drawn, so the
    // containment check above cannot pass on an empty box.
    EXPECT_GT (inkPixels, 50);
}
} // namespace
