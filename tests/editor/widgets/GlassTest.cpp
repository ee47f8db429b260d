/*
 * These tests run the glass widgets inside a window: the mode art tile's crossfade, the notice's
 * scale and its dismissal by key or mouse, and painted pictures of the preset glass, readout and
 * glass text checked at chosen pixels. OnScreen holds a window with a panel that counts the keys
 * reaching it. show puts the window on the desktop so its widgets are showing, and the destructor
 * takes it off again. Tile tests that need decoded art skip when the build carries none.
 */
#include "editor/widgets/GlassText.h"
#include "editor/widgets/ModeArtTile.h"
#include "editor/widgets/Notice.h"
#include "editor/widgets/PresetGlass.h"
#include "editor/widgets/Readout.h"

#include "editor/look/ModeArt.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The panel stand-in: a window on the desktop, so the widgets in it are showing, and a panel
// that counts the keys that reach it.
struct OnScreen : twv::test::JuceTest
{
    struct Panel : juce::Component
    {
        int keys = 0;
        bool keyPressed (const juce::KeyPress&) override
        {
            // Returning true consumes the key, so any count here is a key the notice let through.
            ++keys;
            return true;
        }
    };

    juce::Component window;
    Panel panel;

    OnScreen()
    {
        window.setBounds (0, 0, 600, 400);
        panel.setBounds (window.getLocalBounds());
        window.addAndMakeVisible (panel);
    }

    ~OnScreen() override
    {
        // Only a window that show placed on the desktop has a peer to remove.
        if (window.isOnDesktop())
            window.removeFromDesktop();
    }

    void show()
    {
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
    }
};

struct TileTest : OnScreen
{
    twv::ModeArtTile tile;

    TileTest()
    {
        // At natural width the tile's physical size at scale 1 matches its picture's design width.
        tile.setBounds (0, 0, static_cast<int> (twv::ModeArtTile::kNaturalWidth), 48);
        panel.addAndMakeVisible (tile);
    }

    // A paint decodes the subject's picture, as the next frame on screen would.
    void paintFrame (float physicalScale = 1.0f) { twv::test::paintedAt (tile, physicalScale); }

    // If "gate" decodes to an invalid image, the build has no mode art.
    static bool programHasArt() { return modeartFor ("gate").isValid(); }
    static juce::Image modeartFor (const juce::String& name) { return twv::modeart::decode (name, false); }
};

TEST_F (TileTest, QuickSelectionsNeverFadeMoreThanTwoPictures)
{
    if (! programHasArt())
        GTEST_SKIP() << "this build carries no mode art yet";
    show();
    tile.setSubject ("gate", false);
    // The paint decodes "gate", so the next change has a shown picture to fade from.
    paintFrame();

    tile.setSubject ("pump", true);
    EXPECT_TRUE (tile.isFading());
    EXPECT_EQ (tile.getPreviousSubject(), "gate");
    paintFrame();

    // A third subject mid-fade restarts the fade from "pump", the picture on screen; "gate" is
    // dropped.
    tile.setSubject ("fade", true);
    EXPECT_TRUE (tile.isFading()) << "the fade starts again";
    EXPECT_EQ (tile.getPreviousSubject(), "pump") << "the picture shown at that moment, and only it";
    EXPECT_EQ (tile.getSubject(), "fade");

    // Letting messages run allows the fade to finish. The previous subject is then cleared and the
    // fade rests at 1.
    twv::test::pumpMessages (300);
    EXPECT_FALSE (tile.isFading());
    EXPECT_EQ (tile.getPreviousSubject(), juce::String());
    EXPECT_FLOAT_EQ (tile.getFade(), 1.0f);
}

TEST_F (TileTest, AHiddenTileSwapsAtOnce)
{
    tile.setSubject ("gate", false);
    paintFrame();
    tile.setSubject ("pump", true);  // the window is not on screen
    EXPECT_FALSE (tile.isFading());
    EXPECT_EQ (tile.getPreviousSubject(), juce::String());
    EXPECT_EQ (tile.getSubject(), "pump");
}

TEST_F (TileTest, HidingItEndsTheFade)
{
    if (! programHasArt())
        GTEST_SKIP() << "this build carries no mode art yet";
    show();
    tile.setSubject ("gate", false);
    paintFrame();
    tile.setSubject ("pump", true);
    ASSERT_TRUE (tile.isFading());

    // Hiding the tile mid-fade ends the fade at once.
    tile.setVisible (false);
    EXPECT_FALSE (tile.isFading());
    EXPECT_EQ (tile.getPreviousSubject(), juce::String());
}

TEST_F (TileTest, TheSharperPictureOncePastItsPhysicalWidth)
{
    tile.setSubject ("gate", false);
    paintFrame (1.15f);  // 151.8 physical pixels: not past
    EXPECT_FALSE (tile.isImageLarge());
    // At 1.16 the same width is about 153.1 physical pixels, which is past; returning to 1.0
    // selects the smaller picture again.
    paintFrame (1.16f);
    EXPECT_TRUE (tile.isImageLarge());
    paintFrame (1.0f);
    EXPECT_FALSE (tile.isImageLarge());
}

struct NoticeTest : OnScreen
{
    twv::Notice notice;

    NoticeTest()
    {
        notice.setBounds (panel.getLocalBounds());
        // The notice is added hidden; each test shows it itself.
        panel.addChildComponent (notice);
        notice.title = "can't load take.twvpreset";
        notice.message = "this file is damaged or incomplete, so nothing was loaded.";
    }
};

TEST_F (NoticeTest, ItsScaleNeverFallsBelowThreeQuarters)
{
    // Trace: 600 / 1000 is 0.6, raised to the 0.75 floor, while 1000 gives 1 and 2000 gives 2.
    EXPECT_FLOAT_EQ (twv::Notice::scaleFor (600.0f), 0.75f);
    EXPECT_FLOAT_EQ (twv::Notice::scaleFor (1000.0f), 1.0f);
    EXPECT_FLOAT_EQ (twv::Notice::scaleFor (2000.0f), 2.0f);
}

TEST_F (NoticeTest, EscapeHidesItAndGoesNoFurther)
{
    show();
    notice.setVisible (true);
    notice.toFront (true);
    // With keyboard focus, the peer delivers the escape to the notice before the panel.
    notice.grabKeyboardFocus();
    ASSERT_TRUE (notice.hasKeyboardFocus (false));

    window.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (notice.isVisible());
    // The panel's count stays 0, so escape was consumed and not passed up.
    EXPECT_EQ (panel.keys, 0);
}

TEST_F (NoticeTest, ReturnAndAClickHideIt_OtherKeysPassOn)
{
    notice.setVisible (true);
    // The notice returns false for 'a', leaving the key to its parents, and stays visible.
    EXPECT_FALSE (notice.keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (notice.isVisible());
    EXPECT_TRUE (notice.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (notice.isVisible());

    notice.setVisible (true);
    const juce::Point<float> at { 10.0f, 10.0f };
    notice.mouseUp (twv::test::mouseAt (notice, at, twv::test::leftButton, at));
    EXPECT_FALSE (notice.isVisible());
}

TEST_F (NoticeTest, PictureAtTwoWidths)
{
    for (const auto width : { 600, 1200 })
    {
        // The height is 962/1000 of the width: 577 at 600 and 1154 at 1200.
        notice.setBounds (0, 0, width, width * 962 / 1000);
        const auto image = twv::test::paintedAt (notice);
        twv::test::saveForViewing (image, "notice-" + juce::String (width), 1);

        // The card's face at its centre, the veil in a corner.
        EXPECT_TRUE (twv::test::closeTo (image.getPixelAt (width / 2, image.getHeight() / 2 - 2),
                                         juce::Colour (0xFFD3D3D1), 40));
        EXPECT_TRUE (twv::test::closeTo (image.getPixelAt (2, 2), juce::Colour (0x9A2A2A2A), 2));
    }
}

TEST (PresetGlass, APressOpensTheMenu)
{
    twv::test::ensureJuce();
    twv::PresetGlass glass;
    glass.setBounds (0, 0, 240, 24);
    int opened = 0;
    glass.onClick = [&opened] { ++opened; };
    const juce::Point<float> at { 20.0f, 10.0f };
    glass.mouseDown (twv::test::mouseAt (glass, at, twv::test::leftButton, at));
    // mouseDown alone fires onClick; no mouseUp is sent.
    EXPECT_EQ (opened, 1) << "on the press, not on the release";
}

TEST (PresetGlass, ALongNameLeavesRoomForTheTag)
{
    twv::test::ensureJuce();
    twv::PresetGlass glass;
    constexpr float scale = 2.0f;
    glass.setBounds (0, 0, static_cast<int> (twv::PresetGlass::kNaturalWidth * scale), static_cast<int> (24 * scale));
    glass.name = "an extremely long preset name that cannot possibly fit in the glass";
    glass.tag = "factory";
    const auto image = twv::test::paintedAt (glass);
    twv::test::saveForViewing (image, "preset-glass-long-name", 2);

    // The 40 units before the arrow's box hold the tag, drawn in the dim glass colour.
    const auto tagFrom = static_cast<int> ((8.0f + 224.0f - 12.0f - 40.0f + 8.0f) * scale);
    const auto tagTo = static_cast<int> ((8.0f + 224.0f - 12.0f) * scale);
    int dimPixels = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = tagFrom; x < tagTo; ++x)
            dimPixels += twv::test::closeTo (image.getPixelAt (x, y), twv::Colours::screenDim, 20) ? 1 : 0;
    // Any dim pixel in that strip shows the tag survived a name too long to fit.
    EXPECT_GT (dimPixels, 0);
}

TEST (GlassPictures, ReadoutAndGlassText)
{
    twv::test::ensureJuce();
    twv::Readout readout;
    readout.setBounds (0, 0, 692, 38);
    readout.value = "1/4 D";
    readout.unit = "ms";
    readout.mode = "locked";

    twv::GlassText glass ("latency");
    glass.setBounds (0, 0, 400, 112);
    glass.designWidth = 200.0f;
    glass.value = "41.7 ms";
    glass.subtext = "2002 samples";

    // The widgets paint on a transparent image. Laying them over the glass colour gives an opaque
    // picture, both to save and to compare against orange.
    const auto background = [] (const juce::Image& painted) {
        juce::Image image (juce::Image::ARGB, painted.getWidth(), painted.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (twv::Colours::glass);
        g.drawImageAt (painted, 0, 0);
        return image;
    };
    // The readout is painted at pixel scale 2 and the glass text at 1.
    const auto readoutImage = background (twv::test::paintedAt (readout, 2.0f));
    const auto glassImage = background (twv::test::paintedAt (glass));
    twv::test::saveForViewing (readoutImage, "readout", 1);
    twv::test::saveForViewing (glassImage, "glass-text", 1);

    // The orange title at the top left of each.
    const auto hasOrange = [] (const juce::Image& image, juce::Rectangle<int> area) {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (twv::test::closeTo (image.getPixelAt (x, y), twv::Colours::orange, 40))
                    return true;
        return false;
    };
    EXPECT_TRUE (hasOrange (readoutImage, { 0, 0, 80, 22 }));
    EXPECT_TRUE (hasOrange (glassImage, { 16, 12, 100, 22 }));
}
} // namespace
