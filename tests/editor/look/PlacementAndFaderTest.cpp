/*
 * Tests how a component's placement is read from its twvid, twvscale and twvpadPx properties, and
 * the fader look built on top of it. placementOf turns those properties into padded bounds, a
 * scale, the matching layout row and any overlay picture. map and mapRaised carry panel points
 * into the component's own pixels. The fader cases use the Fader helper, a placed juce::Slider
 * with its look. They check that the layout's slider area equals the drawn track, and that
 * painting puts the thumb where the value says, measured from the opaque pixels of a painted
 * canvas.
 */
#include "PlacedControl.h"

#include "editor/look/Placement.h"

namespace
{
using Fader = twv::test::Placed<juce::Slider>;

// Each property is set only when the case's var is not void, so cases holding "absent" check what
// placementOf assumes when a property is missing: scale 1, pad 0 and no row.
TEST (Placement, ReadsTheThreePropertiesAndFindsTheRowsByExactId)
{
    struct Case
    {
        const char* what;
        juce::var id;
        juce::var scale;
        juce::var pad;
        juce::Rectangle<int> local;
        juce::Rectangle<float> bounds;
        float expectedScale;
        // Null means no row should match; the check below then expects a null element rather than
        // calling findElement.
        const char* element; // the row expected, or null
        bool overlay;
    };
    // A default-constructed var is void, so using it for id, scale or pad leaves that property
    // unset on the component.
    const juce::var absent;
    const Case cases[] = {
        { "pad 10", "lengthMs", 1.5, 10, { 0, 0, 100, 80 }, { 10, 10, 80, 60 }, 1.5f, "lengthMs", false },
        { "pad 60: no room left", "lengthMs", 1.0, 60, { 0, 0, 100, 80 }, { 60, 60, 0, 0 }, 1.0f, "lengthMs", false },
        { "pad 45: no width, some height", "mix", 1.0, 45, { 0, 0, 80, 100 }, { 45, 45, 0, 10 }, 1.0f, "mix", false },
        { "no scale and no pad", "bufLevel", absent, absent, { 0, 0, 68, 140 }, { 0, 0, 68, 140 }, 1.0f, "bufLevel", true },
        { "a rack knob with its overlay", "rackSlot_mix", 2.0, 3, { 0, 0, 142, 142 }, { 3, 3, 136, 136 }, 2.0f, "rackSlot_mix", true },
        { "case matters", "lengthms", 1.0, 0, { 0, 0, 50, 50 }, { 0, 0, 50, 50 }, 1.0f, nullptr, false },
        { "no id", absent, 2.0, 0, { 0, 0, 50, 50 }, { 0, 0, 50, 50 }, 2.0f, nullptr, false },
        { "an overlay id is found by its own row only", "rackSlot_input ", 1.0, 0, { 0, 0, 50, 50 }, { 0, 0, 50, 50 }, 1.0f, nullptr, false },
    };
    // The bounds are the local box inset by pad on every side, with a side clamped at zero. For
    // example "pad 45" on 80 by 100 gives width 80 - 90, clamped to 0, and height 100 - 90 = 10,
    // at (45, 45).
    for (const auto& c : cases)
    {
        juce::Component component;
        component.setBounds (c.local);
        if (! c.id.isVoid())
            component.getProperties().set ("twvid", c.id);
        if (! c.scale.isVoid())
            component.getProperties().set ("twvscale", c.scale);
        if (! c.pad.isVoid())
            component.getProperties().set ("twvpadPx", c.pad);

        const auto placement = twv::placementOf (component);
        EXPECT_EQ (placement.bounds, c.bounds) << c.what;
        EXPECT_FLOAT_EQ (placement.scale, c.expectedScale) << c.what;
        // The row is compared by pointer, so placementOf must return the same row object that
        // findElement gives for that id. "lengthms" and "rackSlot_input " (with its trailing
        // space) match no row, so the match is exact.
        EXPECT_EQ (placement.element, c.element != nullptr ? twv::findElement (c.element) : nullptr) << c.what;
        EXPECT_EQ (placement.overlay != nullptr, c.overlay) << c.what;
        // When an overlay is found, it belongs to the same id as the row, so a row and its overlay
        // are looked up together.
        if (placement.overlay != nullptr)
            EXPECT_STREQ (placement.overlay->id, c.element) << c.what;
    }
}

// map takes a panel point relative to the row's origin, multiplies by scale and adds pad. With
// origin (34, 224), scale 2 and pad 5, the point (164, 234) lands at 5 + 130 * 2 = 265 and 5 + 10
// * 2 = 25.
TEST (Placement, MapsPanelPointsAndRaisesThemTowardsTheViewer)
{
    juce::Component component;
    component.setBounds (0, 0, 300, 300);
    component.getProperties().set ("twvid", "freeze"); // at (34, 224)
    component.getProperties().set ("twvscale", 2.0);
    component.getProperties().set ("twvpadPx", 5);
    const auto placement = twv::placementOf (component);

    const auto flat = placement.map ({ 164.0f, 234.0f });
    EXPECT_FLOAT_EQ (flat.x, 5.0f + 130.0f * 2.0f);
    EXPECT_FLOAT_EQ (flat.y, 5.0f + 10.0f * 2.0f);

    // Seen from 520 units above (500, 481), a point 1.2 units up moves away from that centre.
    const auto up = placement.mapRaised ({ 164.0f, 234.0f });
    // Projected from the viewpoint, x becomes (164 - 500) * 520 / (520 - 1.2) + 500 ≈ 163.22. That
    // is about 0.78 units further from 500 than 164, and it then goes through the same origin,
    // scale and pad as map.
    EXPECT_NEAR (up.x, 5.0f + ((164.0f - 500.0f) * 520.0f / 518.8f + 500.0f - 34.0f) * 2.0f, 1.0e-3f);
    EXPECT_NEAR (up.y, 5.0f + ((234.0f - 481.0f) * 520.0f / 518.8f + 481.0f - 224.0f) * 2.0f, 1.0e-3f);
    // The point directly under the viewpoint does not move when raised, so it maps exactly as map
    // would: 5 + (500 - 34) * 2 = 937 and 5 + (481 - 224) * 2 = 519.
    const auto still = placement.mapRaised ({ 500.0f, 481.0f });
    EXPECT_FLOAT_EQ (still.x, 5.0f + 466.0f * 2.0f);
    EXPECT_FLOAT_EQ (still.y, 5.0f + 257.0f * 2.0f);
}

TEST (FaderLayout, ThePlacedSliderAreaIsExactlyTheDrawnTrack)
{
    struct Case
    {
        const char* id;
        float scale;
        int pad;
        juce::Rectangle<int> expected;
    };
    const Case cases[] = {
        { "bufLevel", 1.0f, 0, { 31, 26, 6, 88 } },
        { "bufLevel", 1.0f, 10, { 41, 36, 6, 88 } },
        { "bufLevel", 1.0f, 23, { 54, 49, 6, 88 } },
        { "rdlyLevel", 2.0f, 4, { 66, 56, 12, 176 } },
        { "rvbLevel", 1.3f, 0, { 40, 34, 8, 114 } }, // edges 40.3, 33.8, 48.1, 148.2 to the nearest pixel
    };
    for (const auto& c : cases)
    {
        Fader fader (c.id, c.scale, c.pad);
        EXPECT_EQ (fader.look.getSliderLayout (fader.control).sliderBounds, c.expected) << c.id << " pad " << c.pad;
        // The layout keeps no room for a value text box, so the whole slider area is the track.
        EXPECT_TRUE (fader.look.getSliderLayout (fader.control).textBoxBounds.isEmpty());

        // A drag maps onto the drawn travel: the top of the track is the maximum, its bottom the minimum.
        EXPECT_NEAR (fader.control.getPositionOfValue (1.0), c.expected.getY(), 1.0e-3) << c.id;
        // Checking both ends of the value range against the track's top and bottom makes mouse
        // drags follow the drawn travel, not the component's full height.
        EXPECT_NEAR (fader.control.getPositionOfValue (0.0), c.expected.getBottom(), 1.0e-3) << c.id;
    }
}

// juce is started before any LookAndFeel is built. The look only takes over the layout of placed
// linear sliders. A plain slider with no placement, and a rotary knob even when it has a twvid,
// must get exactly what LookAndFeel_V4 would give, text box included.
TEST (FaderLayout, UnplacedAndRotarySlidersKeepTheFrameworksLayout)
{
    twv::test::ensureJuce();
    juce::LookAndFeel_V4 framework;
    twv::test::FixedLook look;
    juce::Slider plain (juce::Slider::LinearVertical, juce::Slider::TextBoxBelow);
    plain.setBounds (0, 0, 68, 140);
    juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    knob.setBounds (0, 0, 140, 140);
    knob.getProperties().set ("twvid", "xfade");

    for (auto* slider : { &plain, &knob })
    {
        EXPECT_EQ (look.getSliderLayout (*slider).sliderBounds, framework.getSliderLayout (*slider).sliderBounds);
        EXPECT_EQ (look.getSliderLayout (*slider).textBoxBounds, framework.getSliderLayout (*slider).textBoxBounds);
    }

    // A placed fader whose id has no row lies on its whole placement.
    Fader stray ("noSuchFader", 1.0f, 5);
    stray.control.setSliderStyle (juce::Slider::LinearVertical);
    // With no row to find a track in, the slider area falls back to the placement's padded bounds,
    // here inset by the pad of 5.
    EXPECT_EQ (stray.look.getSliderLayout (stray.control).sliderBounds, juce::Rectangle<int> (5, 5, 68, 68));
}

// The xfade row has no thumb overlay, so painting a linear fader on it leaves every pixel of the
// canvas transparent.
TEST (FaderDrawing, AFaderWithoutAnOverlayDrawsNothing)
{
    Fader fader ("xfade", 1.0f);
    fader.control.setSliderStyle (juce::Slider::LinearVertical);
    fader.control.setValue (0.5);
    EXPECT_EQ (fader.paint().countOpaque(), 0);
}

// Needs the thumb pictures built into the program.
TEST (FaderDrawing, TheThumbRunsTheTrackFromBottomToTop)
{
    const auto* overlay = twv::render::find ("bufLevel");
    ASSERT_NE (overlay, nullptr);
    // When the overlay record exists but carries no image data, the test is skipped rather than
    // failed, because no thumb can be drawn.
    if (overlay->data == nullptr)
        GTEST_SKIP() << "the program carries no fader thumb picture";

    for (const float scale : { 1.0f, 2.0f })
    {
        constexpr int pad = 20;
        Fader fader ("bufLevel", scale, pad);
        // The thumb origin is 9 units left of the track's centre and 6 above its point of travel.
        const auto originX = pad + (34.0f - 9.0f) * scale;
        const auto trackTop = pad + 26.0f * scale;
        const auto trackHeight = 88.0f * scale;

        for (const double proportion : { 0.0, 0.5, 1.0 })
        {
            fader.control.setValue (proportion);
            const auto canvas = fader.paint();
            twv::test::saveForViewing (canvas.image, "fader-bufLevel-" + juce::String (scale) + "-" + juce::String (proportion));
            // The travel point runs from the track's bottom at proportion 0 to its top at 1. At
            // scale 1 and proportion 0.5 the origin is 20 + 26 + 88 * 0.5 - 6 = 84.
            const auto originY = trackTop + trackHeight * static_cast<float> (1.0 - proportion) - 6.0f * scale;
            // The thumb picture spans 52.5 by 45 units, starting 12.5 units left of and 10.5 units
            // above the origin. Growing it by one pixel allows for anti-aliased edges.
            const auto picture = juce::Rectangle<float> (originX - 12.5f * scale, originY - 10.5f * scale, 52.5f * scale, 45.0f * scale);
            const auto drawn = canvas.opaqueBounds().toFloat();
            ASSERT_FALSE (drawn.isEmpty()) << scale << " at " << proportion;
            EXPECT_TRUE (picture.expanded (1.0f).contains (drawn)) << scale << " at " << proportion << ": " << drawn.toString()
                                                                    << " outside " << picture.toString();
        }

        // Between the ends the thumb moves by exactly the track's height.
        fader.control.setValue (0.0);
        const auto bottom = fader.paint().opaqueBounds();
        fader.control.setValue (1.0);
        const auto top = fader.paint().opaqueBounds();
        // Comparing the tops of the opaque areas at values 0 and 1 checks, to within a pixel, that
        // the whole travel is drawn across the track's scaled height.
        EXPECT_NEAR (bottom.getY() - top.getY(), trackHeight, 1.0f) << scale;
    }
}
} // namespace
