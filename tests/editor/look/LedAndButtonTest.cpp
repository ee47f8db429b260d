/*
 * Tests how the look-and-feel draws LEDs and buttons. LookAndFeel::led draws LED number index of a
 * placed element at the point given by the LED table, moved with the raised mapping when the LED
 * is raised. Buttons are Placed juce::TextButton objects: paintButton sets their toggle mode,
 * toggle state and pressed state, then paints them. The tests check the LED's centre, core,
 * highlight and glow radius, and the rule that no table row means no light. They also check when a
 * button's LED is lit, the shading of a held cap, that nothing is drawn without a layout row, and
 * the compare legends. Finally they check icon size and position, and that engine tiles pick the
 * picture that fits the pixels they cover.
 */
#include "PlacedControl.h"

#include "editor/look/Icons.h"
#include "editor/look/ModeArt.h"
#include "editor/look/Placement.h"

namespace
{
using twv::test::Canvas;
using twv::test::closeTo;
using twv::test::isInk;
using Button = twv::test::Placed<juce::TextButton>;
using Plain = twv::test::Placed<juce::Component>;

// The alpha-weighted centre of everything painted: the centre of a round LED's glow.
juce::Point<float> centreOfPaint (const Canvas& canvas)
{
    // Each pixel's centre (x + 0.5, y + 0.5) is weighted by its alpha. An empty canvas returns (0,
    // 0).
    double sum = 0, sx = 0, sy = 0;
    for (int y = 0; y < canvas.image.getHeight(); ++y)
        for (int x = 0; x < canvas.image.getWidth(); ++x)
        {
            const auto a = canvas.at (x, y).getFloatAlpha();
            sum += a;
            sx += a * (x + 0.5);
            sy += a * (y + 0.5);
        }
    return sum > 0 ? juce::Point<float> (static_cast<float> (sx / sum), static_cast<float> (sy / sum)) : juce::Point<float>();
}

// The LED table's point of an element's LED, read from the table.
juce::Point<float> ledPoint (const char* id, int index)
{
    const auto* row = twv::findLed (id, index);
    // A missing row gives a point far off any canvas, so the tests that compare against it fail
    // instead of matching the origin by chance.
    return row != nullptr ? juce::Point<float> (row->x, row->y) : juce::Point<float> (-1000.0f, -1000.0f);
}

TEST (Led, GlowCoreAndHighlightAtTheTablesPoint)
{
    struct Case
    {
        const char* id;
        int index;
        float scale;
        bool raised;
    };
    const Case cases[] = {
        { "compareA", 0, 1.0f, true }, { "freeze", 0, 2.0f, true },      { "freeze", 0, 2.0f, false },
        { "trigger", 2, 1.5f, true },  { "busMeter", 27, 1.0f, false }, { "rackFollow", 1, 2.0f, true },
    };
    for (const auto& c : cases)
    {
        Plain placed (c.id, c.scale, 8);
        const auto colour = twv::Colours::red;
        // The canvas is the control's size times pixelScale, and the transform lets the LED be
        // drawn in the control's own coordinates.
        const auto paintLed = [&] (float pixelScale)
        {
            Canvas canvas (juce::roundToInt (placed.control.getWidth() * pixelScale), juce::roundToInt (placed.control.getHeight() * pixelScale));
            juce::Graphics g (canvas.image);
            g.addTransform (juce::AffineTransform::scale (pixelScale));
            twv::LookAndFeel::led (g, twv::placementOf (placed.control), c.index, colour, c.raised);
            return canvas;
        };
        const auto point = ledPoint (c.id, c.index);
        // A raised LED is placed with the raised mapping and a flat LED with the plain one. Using
        // the wrong mapping would shift the expected centre.
        const auto centre = c.raised ? placed.mapRaised (point.x, point.y) : placed.map (point.x, point.y);
        const auto what = juce::String (c.id) + " " + juce::String (c.index) + (c.raised ? " raised" : " flat");

        const auto canvas = paintLed (1.0f);
        twv::test::saveForViewing (canvas.image, juce::String ("led-") + c.id + "-" + juce::String (c.index) + "-" + juce::String (c.scale), 6);
        // The centre must match the table point to within 0.08 pixels.
        EXPECT_NEAR (centreOfPaint (canvas).x, centre.x, 0.08f) << what;
        EXPECT_NEAR (centreOfPaint (canvas).y, centre.y, 0.08f) << what;

        // Enlarged, so whole pixels fall inside each disc.
        const auto zoom = 4.0f / c.scale;
        const auto enlarged = paintLed (zoom);
        // Offsets are in panel units: they are multiplied by the knob scale, then by the zoom.
        const auto at = [&] (float dx, float dy) { return enlarged.at ((centre + juce::Point<float> (dx, dy) * c.scale) * zoom); };
        // The core (4.6 across) outside the highlight (1.8 across) is the LED's colour.
        EXPECT_TRUE (closeTo (at (1.6f, 0.0f), colour, 2)) << what;
        EXPECT_TRUE (closeTo (at (0.0f, -1.6f), colour, 2)) << what;
        // The highlight whitens the very centre.
        EXPECT_GT (at (0.0f, 0.0f).getGreen(), colour.getGreen() + 60) << what;
        // The glow fades out at 7 units.
        EXPECT_GT (at (4.5f, 0.0f).getAlpha(), 20) << what;
        EXPECT_LT (at (4.5f, 0.0f).getAlpha(), 60) << what;
        EXPECT_EQ (at (7.3f, 0.0f).getAlpha(), 0) << what;
    }
}

TEST (Led, NoRowNoLight)
{
    struct Case
    {
        const char* id;
        int index;
    };
    // None of these pairs has an LED row. Some are elements that have no LED or no LED at that
    // index, and one is an element that does not exist.
    const Case cases[] = { { "compareA", 1 }, { "compareCopy", 0 }, { "unitLink", 2 }, { "lengthMs", 0 }, { "noSuchElement", 0 } };
    for (const auto& c : cases)
    {
        Plain placed (c.id, 1.0f);
        Canvas canvas (placed.control.getWidth(), placed.control.getHeight());
        juce::Graphics g (canvas.image);
        twv::LookAndFeel::led (g, twv::placementOf (placed.control), c.index, twv::Colours::red, true);
        EXPECT_EQ (canvas.countOpaque(), 0) << c.id << " " << c.index;
    }
}

enum class Press
{
    up,
    held
};

// The button is reused between calls, so all three states are set each time instead of carried
// over. Held maps to buttonDown and up maps to buttonNormal.
Canvas paintButton (Button& button, bool toggles, bool on, Press press, float pixelScale = 1.0f)
{
    button.control.setClickingTogglesState (toggles);
    button.control.setToggleState (on, juce::dontSendNotification);
    button.control.setState (press == Press::held ? juce::Button::buttonDown : juce::Button::buttonNormal);
    return button.paint (pixelScale);
}

TEST (ButtonDrawing, LightsItsLedWhileOnOrWhileAMomentaryButtonIsHeld)
{
    struct Case
    {
        const char* what;
        const char* id;
        bool toggles;
        bool on;
        Press press;
        std::optional<juce::Colour> led;
    };
    // A toggling button lights while on and stays dark while held but off. The momentary fire
    // button lights only while held. rackBypass lights orange and the others light red.
    const Case cases[] = {
        { "bypass on", "rackBypass", true, true, Press::up, twv::Colours::orange },
        { "bypass off", "rackBypass", true, false, Press::up, std::nullopt },
        { "bypass held while off", "rackBypass", true, false, Press::held, std::nullopt },
        { "freeze on", "freeze", true, true, Press::up, twv::Colours::red },
        { "fire up", "fire", false, false, Press::up, std::nullopt },
        { "fire held", "fire", false, false, Press::held, twv::Colours::red },
        { "compare A on", "compareA", true, true, Press::up, twv::Colours::red },
        { "compare B on", "compareB", true, true, Press::held, twv::Colours::red },
        { "delay engine on", "rdlyOn", true, true, Press::up, twv::Colours::red },
    };
    for (const auto& c : cases)
    {
        for (const float scale : { 1.0f, 2.0f })
        {
            // Painted enlarged, so whole pixels fall inside the LED's core.
            const auto zoom = 4.0f / scale;
            Button button (c.id, scale, 4);
            const auto canvas = paintButton (button, c.toggles, c.on, c.press, zoom);
            const auto point = ledPoint (c.id, 0);
            // The sample is taken 1.6 units right of the LED point, inside the core and clear of
            // the white highlight.
            const auto core = button.mapRaised (point.x, point.y).translated (1.6f * scale, 0.0f) * zoom;
            if (c.led)
                EXPECT_TRUE (closeTo (canvas.at (core), *c.led, 2)) << c.what << " at " << scale;
            else
                EXPECT_LT (canvas.at (core).getAlpha(), 30) << c.what << " at " << scale;
        }
    }

    // "compareCopy" has no LED: lit or held, nothing red or orange appears.
    Button copy ("compareCopy", 2.0f);
    const auto canvas = paintButton (copy, false, true, Press::held);
    twv::test::saveForViewing (canvas.image, "button-compareCopy-held");
    // Saturation times alpha stays under 0.2 everywhere: grey or ink pixels pass, while any
    // visible red or orange would fail.
    for (int y = 0; y < canvas.image.getHeight(); ++y)
        for (int x = 0; x < canvas.image.getWidth(); ++x)
            ASSERT_LT (canvas.at (x, y).getSaturation() * canvas.at (x, y).getFloatAlpha(), 0.2f) << x << ", " << y;
}

TEST (ButtonDrawing, AHeldButtonIsShadedInsideItsCap)
{
    constexpr float scale = 2.0f;
    constexpr int pad = 5;
    Button button ("undo", scale, pad);
    const auto held = paintButton (button, false, false, Press::held);
    const auto up = paintButton (button, false, false, Press::up);
    // 3 units in from the element's edge, clear of the rounded corners and the icon.
    const juce::Point<float> inside (pad + 3.0f * scale + 1.0f, pad + 16.0f * scale);
    const juce::Point<float> outside (pad + 3.0f * scale - 1.0f, pad + 16.0f * scale);
    // Only a held button is shaded, with black at 0.1 alpha, and only inside the cap. When up, the
    // same pixel is empty.
    EXPECT_TRUE (closeTo (held.at (inside), juce::Colours::black.withAlpha (0.1f), 2));
    EXPECT_EQ (held.at (outside).getAlpha(), 0);
    EXPECT_EQ (up.at (inside).getAlpha(), 0);
}

TEST (ButtonDrawing, WithoutALayoutRowNothingAtAllIsDrawn)
{
    // Both an unknown id and the empty id paint nothing, whether up or held.
    for (const auto* id : { "noSuchButton", "" })
    {
        Button button (id, 1.0f);
        for (const auto press : { Press::up, Press::held })
            EXPECT_EQ (paintButton (button, true, true, press).countOpaque(), 0) << id;
    }

    twv::test::ensureJuce();
    twv::test::FixedLook look;
    // A plain TextButton with no placement properties, drawn with the same look, must show neither
    // background nor caption.
    juce::TextButton unplaced ("caption");
    unplaced.setLookAndFeel (&look);
    unplaced.setBounds (0, 0, 60, 30);
    Canvas canvas (60, 30);
    {
        juce::Graphics g (canvas.image);
        unplaced.paintEntireComponent (g, true);
    }
    unplaced.setLookAndFeel (nullptr);
    EXPECT_EQ (canvas.countOpaque(), 0) << "no framework background and no caption";
}

TEST (ButtonDrawing, CompareLegends)
{
    // The match is exact and case-sensitive: "comparea" gets no legend, and neither does any other
    // id.
    EXPECT_EQ (twv::LookAndFeel::compareLegend ("compareA"), "A");
    EXPECT_EQ (twv::LookAndFeel::compareLegend ("compareB"), "B");
    EXPECT_EQ (twv::LookAndFeel::compareLegend ("compareCopy"), "A>B");
    EXPECT_EQ (twv::LookAndFeel::compareLegend ("undo"), "");
    EXPECT_EQ (twv::LookAndFeel::compareLegend ("comparea"), "");

    struct Case
    {
        const char* id;
        float centreX; // panel units
        float fontHeight;
    };
    // Expected legend centres in panel units, all at y = 29.5, with font heights of 14, or 11.5
    // for the three-character "A>B".
    const Case cases[] = { { "compareA", 694 + 11.5f, 14 }, { "compareB", 730 + 11.5f, 14 }, { "compareCopy", 766 + 16.0f, 11.5f } };
    for (const auto& c : cases)
        for (const float scale : { 1.0f, 2.0f })
        {
            Button button (c.id, scale, 2);
            const auto canvas = paintButton (button, true, false, Press::up);
            twv::test::saveForViewing (canvas.image, juce::String ("button-") + c.id + "-" + juce::String (scale));
            juce::Rectangle<int> ink;
            for (int y = 0; y < canvas.image.getHeight(); ++y)
                for (int x = 0; x < canvas.image.getWidth(); ++x)
                    if (isInk (canvas.at (x, y)))
                        ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });
            ASSERT_FALSE (ink.isEmpty()) << c.id;
            const auto centre = button.mapRaised (c.centreX, 13 + 16.5f);
            EXPECT_NEAR (ink.toFloat().getCentreX(), centre.x, 1.5f * scale) << c.id << " at " << scale;
            EXPECT_NEAR (ink.toFloat().getCentreY(), centre.y, 2.0f * scale) << c.id << " at " << scale;
            // The ink's height must lie between half and all of the scaled font height. For
            // compareA at scale 2 that is 14 to 28 pixels.
            EXPECT_LE (ink.getHeight(), juce::roundToInt (c.fontHeight * scale)) << c.id;
            EXPECT_GE (ink.getHeight(), juce::roundToInt (0.5f * c.fontHeight * scale)) << c.id;
        }
}

// Needs the icons built into the program.
TEST (ButtonDrawing, IconsSitCentredOnTheirCapsAtTheirSize)
{
    // Probes one icon, and skips when the build carries no icons.
    if (twv::Icons::outline ("gear-six-bold.svg").isEmpty())
        GTEST_SKIP() << "the program carries no icons";

    struct Case
    {
        const char* id;
        float centreX, centreY; // panel units
        float size;
        float atLeast; // the outline's share of its box it fills at least
    };
    // Centre points in panel units, the icon's box size, and the minimum share of that box the
    // outline's larger side must reach.
    const Case cases[] = {
        { "settings", 886 + 16, 13 + 16, 17, 0.6f },        { "presetPrev", 610 + 16, 13 + 16, 17, 0.3f },
        { "freeze", 34 + 70, 224 + 70 - 5, 26, 0.8f },     { "fire", 178 + 34, 224 + 34 - 5, 20, 0.6f },
        { "rackBypass", 34 + 34, 716 + 70 - 5, 20, 0.6f },
    };
    for (const auto& c : cases)
        for (const float scale : { 1.0f, 2.0f })
        {
            Button button (c.id, scale, 3);
            const auto canvas = paintButton (button, true, false, Press::up);
            twv::test::saveForViewing (canvas.image, juce::String ("button-") + c.id + "-" + juce::String (scale));
            const auto drawn = canvas.opaqueBounds (16).toFloat();
            const auto centre = button.mapRaised (c.centreX, c.centreY);
            const auto box = juce::Rectangle<float> (c.size * scale, c.size * scale).withCentre (centre);
            // One pixel of slack around the box allows for anti-aliased edges.
            EXPECT_TRUE (box.expanded (1.0f).contains (drawn)) << c.id << ": " << drawn.toString() << " outside " << box.toString();
            EXPECT_GE (juce::jmax (drawn.getWidth(), drawn.getHeight()), c.atLeast * c.size * scale) << c.id;
            if (juce::String (c.id) == "freeze")
                EXPECT_GT (drawn.getWidth(), 20.0f * scale) << "the snowflake is larger than the other tall icons";
        }
}

// Needs the engine pictures built into the program.
TEST (ButtonDrawing, EngineTilesPickThePictureForThePixelsTheyCover)
{
    // Probes one engine picture, and skips when the build carries none.
    if (! twv::modeart::engineImage ("buffer", false).isValid())
        GTEST_SKIP() << "the program carries no engine pictures";

    struct Case
    {
        const char* id;
        const char* picture;
        float scale;
        float pixelScale;
        bool hiRes;
    };
    // The choice depends on the pixels covered. At pixel scale 1, a knob scale of 1.14 still uses
    // the normal picture, while 1.15 and 2 switch to the double-size one. Scale 1 on a 2x display
    // also gets the double-size picture.
    const Case cases[] = {
        { "bufOn", "buffer", 1.0f, 1.0f, false },         { "bufOn", "buffer", 1.14f, 1.0f, false },
        { "bufOn", "buffer", 1.15f, 1.0f, true },         { "rdlyOn", "delayengine", 1.0f, 2.0f, true },
        { "rvbOn", "reverbengine", 1.0f, 1.0f, false },  { "rvbOn", "reverbengine", 2.0f, 1.0f, true },
    };
    for (const auto& c : cases)
    {
        Button button (c.id, c.scale, 2);
        const auto painted = paintButton (button, true, false, Press::up, c.pixelScale);
        twv::test::saveForViewing (painted.image, juce::String ("button-") + c.id + "-" + juce::String (c.scale) + "-"
                                                      + juce::String (c.pixelScale));

        // The tile: 52 x 60 units from 26 left of the centre and 34 below the top, raised.
        const auto* e = twv::findElement (c.id);
        // The tile is 52 by 60 units: its left edge is 26 units left of the element's horizontal
        // centre, and its top is 34 units below the element's top.
        const auto left = e->x + e->w / 2.0f - 26.0f;
        const auto top = e->y + 34.0f;
        const juce::Rectangle<float> tile (button.mapRaised (left, top), button.mapRaised (left + 52.0f, top + 60.0f));

        // The tile is painted on its own with each picture in turn. It must match the button pixel
        // for pixel with the expected picture and differ with the other, which also shows the two
        // pictures can be told apart.
        for (const bool hiRes : { false, true })
        {
            Canvas expected (painted.image.getWidth(), painted.image.getHeight());
            {
                juce::Graphics g (expected.image);
                g.addTransform (juce::AffineTransform::scale (c.pixelScale));
                twv::modeart::drawTile (g, twv::modeart::engineImage (c.picture, hiRes), tile, 5.0f * c.scale, 1.0f);
            }
            int differing = 0;
            for (int y = 0; y < expected.image.getHeight(); ++y)
                for (int x = 0; x < expected.image.getWidth(); ++x)
                    differing += expected.at (x, y) != painted.at (x, y) ? 1 : 0;
            if (hiRes == c.hiRes)
                EXPECT_EQ (differing, 0) << c.id << " at " << c.scale << " x " << c.pixelScale;
            else
                EXPECT_GT (differing, 0) << c.id << " at " << c.scale << " x " << c.pixelScale << ": the pictures tell apart";
        }
    }
}
} // namespace
