/*
 * Tests how the look-and-feel paints a rotary knob, by painting a Placed juce::Slider and sampling
 * pixels at points worked out from the knob's ring row in the layout table. angleOf turns a slider
 * proportion into an angle along the knob's travel, and pointerOf finds where the pointer sits and
 * how long it is from the ring row and a per-knob lift and length. The "twvsweep", "twvlegend" and
 * "twvid" component properties steer the drawing: a sweep arc with an end dot, a legend, and which
 * layout row the knob belongs to. The cases cover the thresholds at which each arc appears,
 * pointer thickness limits, ink pointers on light caps, knobs that draw nothing, and a rack knob's
 * legend and hiding.
 */
#include "PlacedControl.h"

#include <optional>

namespace
{
using twv::test::isInk;
using twv::test::isLightPointer;
using twv::test::isOrange;
using twv::test::kTravelEnd;
using twv::test::kTravelStart;
using twv::test::onCircle;
using Knob = twv::test::Placed<juce::Slider>;

float angleOf (double proportion)
{
    // Linear along the travel: 0 gives kTravelStart, 1 gives kTravelEnd, and 0.5 lands halfway
    // between them.
    return kTravelStart + static_cast<float> (proportion) * (kTravelEnd - kTravelStart);
}

// The pointer's cap height and length by knob, in panel units.
std::pair<float, float> pointerLiftAndLength (const juce::String& id)
{
    // Any id not listed falls through to the small-knob values at the end.
    if (id == "lengthMs")
        return { 12.5f, 26.8f };
    if (id == "refreshMs" || id == "mix")
        return { 11.5f, 21.8f };
    if (id == "xfade" || id == "rdlyFeedback" || id == "rvbDecay")
        return { 10.0f, 17.8f };
    return { 5.5f, 11.6f };
}

// Where the pointer of a knob sits: its centre lifted to the top of the cap, and its length.
struct PointerSpot
{
    juce::Point<float> centre;
    float length;
};

PointerSpot pointerOf (const Knob& knob)
{
    // The ring row is dereferenced without a check, so only ids that have a ring row may be
    // passed.
    const auto* ring = twv::findRing (knob.element->id);
    const auto [lift, length] = pointerLiftAndLength (knob.element->id);
    // The ring centre's offset from (500, 481) and the pointer length are both stretched by k =
    // 520 / (520 - lift). For lift 5.5 this is 520 / 514.5, about 1.0107, and for lift 12.5 it is
    // about 1.0246. The centre is then mapped to canvas pixels, and the length is multiplied by
    // the knob's scale.
    const auto k = 520.0f / (520.0f - lift);
    return { knob.map ((ring->cx - 500.0f) * k + 500.0f, (ring->cy - 481.0f) * k + 481.0f), k * length * knob.scale };
}

TEST (KnobDrawing, ArcsSweepAndPointerShowByPositionAndSweep)
{
    struct Case
    {
        const char* what;
        const char* id;
        float scale;
        double position;
        std::optional<double> sweep;
        bool valueArc;
        bool sweepArc;
    };
    // The cases pin the thresholds: a sweep arc needs a gap of at least 0.005 from the position
    // (0.004 shows none), and a value arc needs a position of at least 0.002 (0.001 shows none).
    // At position 0 with a sweep of 0.5 there is a sweep arc but no value arc.
    const Case cases[] = {
        { "sweep 0.004 above the knob", "lengthMs", 1.0f, 0.5, 0.504, true, false },
        { "sweep 0.005 above the knob", "lengthMs", 1.0f, 0.5, 0.505, true, true },
        { "sweep 0.004 below the knob", "input", 2.0f, 0.3, 0.296, true, false },
        { "sweep 0.005 below the knob", "input", 2.0f, 0.3, 0.295, true, true },
        { "a wide sweep on a rack knob", "rackSlot_m0", 2.0f, 0.25, 0.8, true, true },
        { "a wide sweep below a large knob", "xfade", 1.0f, 0.9, 0.1, true, true },
        { "no sweep property", "mix", 1.0f, 0.6, std::nullopt, true, false },
        { "position 0.001: no value arc", "xfade", 2.0f, 0.001, std::nullopt, false, false },
        { "position 0.002: a value arc", "xfade", 2.0f, 0.002, std::nullopt, true, false },
        { "position 0", "refreshMs", 1.0f, 0.0, 0.5, false, true },
    };

    for (const auto& c : cases)
    {
        Knob knob (c.id, c.scale);
        knob.control.setValue (c.position, juce::dontSendNotification);
        // Without this property the knob has no sweep, and no orange may appear anywhere.
        if (c.sweep)
            knob.control.getProperties().set ("twvsweep", *c.sweep);
        const auto canvas = knob.paint();
        twv::test::saveForViewing (canvas.image, juce::String ("knob-") + c.id + "-" + juce::String (c.position) + "-"
                                                     + (c.sweep ? juce::String (*c.sweep) : juce::String ("none")));

        const auto* ring = twv::findRing (c.id);
        ASSERT_NE (ring, nullptr) << c.what;
        const auto centre = knob.map (ring->cx, ring->cy);
        const auto ringRadius = ring->r * c.scale;

        // The value arc: ink on the ring, halfway along its travel; at its start when absent.
        const auto arcSample = onCircle (centre, ringRadius, angleOf (c.position / 2.0));
        if (c.valueArc)
            EXPECT_TRUE (isInk (canvas.at (arcSample))) << c.what << ": " << canvas.at (arcSample).toDisplayString (true);
        else
            EXPECT_FALSE (isInk (canvas.at (onCircle (centre, ringRadius, kTravelStart)))) << c.what;

        // The sweep arc and the dot at the sweep's end, orange; no orange at all without them.
        const auto sweepRadius = (ring->r + 4.5f) * c.scale;
        if (c.sweepArc)
        {
            // The arc's midpoint lies between position and sweep. For example, 0.25 and 0.8 are
            // sampled at angleOf (0.525).
            const auto middle = angleOf ((c.position + *c.sweep) / 2.0);
            EXPECT_TRUE (isOrange (canvas.at (onCircle (centre, sweepRadius, middle)))) << c.what;
            // Beyond the arc's half thickness (1.1) but inside the dot's radius (2.25).
            const auto dot = onCircle (centre, sweepRadius + 1.7f * c.scale, angleOf (*c.sweep));
            EXPECT_TRUE (isOrange (canvas.at (dot))) << c.what << ": " << canvas.at (dot).toDisplayString (true);
            // For short arcs, such as a 0.005 gap, the end dot covers the arc's middle. The check
            // that the middle is free of orange only holds when the gap is over 0.1.
            if (std::abs (*c.sweep - c.position) > 0.1) // a long arc: its middle lies clear of the dot
                EXPECT_FALSE (isOrange (canvas.at (onCircle (centre, sweepRadius + 1.7f * c.scale, middle)))) << c.what;
        }
        else
        {
            // Every pixel is scanned, so even a stray end dot with no arc would fail the case.
            int orange = 0;
            for (int y = 0; y < canvas.image.getHeight(); ++y)
                for (int x = 0; x < canvas.image.getWidth(); ++x)
                    orange += isOrange (canvas.at (x, y)) ? 1 : 0;
            EXPECT_EQ (orange, 0) << c.what;
        }

        // The pointer is there whatever the position.
        const auto pointer = pointerOf (knob);
        // The pointer must cover the point at 0.58 of its length, and must not reach 0.86 of its
        // length plus 2 units along the same angle.
        const auto pointerMiddle = onCircle (pointer.centre, 0.58f * pointer.length, angleOf (c.position));
        EXPECT_TRUE (isLightPointer (canvas.at (pointerMiddle))) << c.what << ": " << canvas.at (pointerMiddle).toDisplayString (true);
        const auto beyondPointer = onCircle (pointer.centre, 0.86f * pointer.length + 2.0f * c.scale, angleOf (c.position));
        EXPECT_FALSE (isLightPointer (canvas.at (beyondPointer))) << c.what;
    }
}

TEST (KnobDrawing, PointerThicknessFollowsItsLengthWithinLimits)
{
    struct Case
    {
        const char* what;
        const char* id;
        float scale;
        float pixelScale;
        float thickness; // in pixels
    };
    // Thickness is 0.13 of the scaled pointer length, held between 1.4 and 3.2, and the display's
    // pixel scale multiplies it after that. For lengthMs at scale 1, 0.13 * 26.8 * 1.0246 is about
    // 3.57, which is capped to 3.2 and then doubled to 6.4 pixels. For xfade, 2.36 stays under the
    // cap, so it is simply doubled.
    const Case cases[] = {
        { "large length knob at scale 2: 7.14 capped to 3.2", "lengthMs", 2.0f, 1.0f, 3.2f },
        { "large length knob at scale 1 on a 2x display", "lengthMs", 1.0f, 2.0f, 6.4f },
        { "small knob at scale 0.75: 1.14 raised to 1.4", "input", 0.75f, 1.0f, 1.4f },
        { "small knob at scale 1.5: 0.13 of its length", "trigSens", 1.5f, 1.0f, 0.13f * 1.5f * 11.6f * 520.0f / 514.5f },
        { "large knob at scale 1: 0.13 of 18.15 units", "xfade", 1.0f, 2.0f, 2.0f * 0.13f * 17.8f * 52.0f / 51.0f },
    };
    for (const auto& c : cases)
    {
        Knob knob (c.id, c.scale);
        // Because the pointer is vertical, a horizontal row through it crosses its full width, so
        // the coverage along that row measures the thickness.
        knob.control.setValue (0.5, juce::dontSendNotification); // straight up
        const auto canvas = knob.paint (c.pixelScale);
        const auto pointer = pointerOf (knob);
        const auto row = static_cast<int> ((pointer.centre.y - 0.58f * pointer.length) * c.pixelScale);
        const auto x = pointer.centre.x * c.pixelScale;
        // The window spans 8 units either side of the centre, in pixels, which is wide enough to
        // hold the pointer at every scale tested.
        const auto window = static_cast<int> (8.0f * c.scale * c.pixelScale);
        EXPECT_NEAR (canvas.coverageAlongRow (row, static_cast<int> (x) - window, static_cast<int> (x) + window + 1),
                     c.thickness, 0.12f)
            << c.what;
    }
}

TEST (KnobDrawing, LightCapsGetAnInkPointer)
{
    // These knobs have light caps, so their pointer is drawn in ink instead of the light pointer
    // colour.
    for (const auto* id : { "rvbDecay", "rvbSpill" })
    {
        Knob knob (id, 2.0f);
        knob.control.setValue (0.0, juce::dontSendNotification);
        const auto canvas = knob.paint();
        const auto pointer = pointerOf (knob);
        const auto middle = onCircle (pointer.centre, 0.58f * pointer.length, kTravelStart);
        EXPECT_TRUE (isInk (canvas.at (middle))) << id;
    }
}

TEST (KnobDrawing, AKnobWithoutALayoutRowDrawsNothing)
{
    // Even with a value, a sweep and a legend set, an id with no layout row paints no opaque
    // pixel.
    Knob knob ("noSuchKnob", 2.0f, 4);
    knob.control.setValue (0.7, juce::dontSendNotification);
    knob.control.getProperties().set ("twvsweep", 0.2);
    knob.control.getProperties().set ("twvlegend", "thr");
    EXPECT_EQ (knob.paint().countOpaque(), 0);

    // Nor does one that was never placed.
    Knob unplaced ("lengthMs", 1.0f);
    // Without "twvid" the knob cannot find its layout row, so it draws nothing even though
    // lengthMs has one.
    unplaced.control.getProperties().remove ("twvid");
    EXPECT_EQ (unplaced.paint().countOpaque(), 0);
}

TEST (KnobDrawing, ARackKnobShowsItsLegendAndHidesItsPointerWithItself)
{
    constexpr float scale = 2.0f;
    constexpr int pad = 6;
    Knob knob ("rackSlot_m1", scale, pad);
    knob.control.setValue (0.0, juce::dontSendNotification);
    knob.control.getProperties().set ("twvlegend", "ratio");
    auto canvas = knob.paint();
    twv::test::saveForViewing (canvas.image, "knob-rackSlot_m1-legend");

    // The legend: ink in the corner box, 6 and 5 units in, 12.6 units high. Looked for above the
    // cap picture, which starts 10.5 units down.
    const auto box = juce::Rectangle<float> (pad + 6.0f * scale, pad + 5.0f * scale, 68.0f * scale, 12.6f * scale);
    // At scale 2 with pad 6, capTop is 6 + 21 = 27. Only rows above it are scanned, so ink from
    // the cap picture is not counted as legend.
    const auto capTop = static_cast<int> (pad + 10.5f * scale);
    int legendInk = 0;
    for (int y = 0; y < capTop; ++y)
        for (int x = 0; x < canvas.image.getWidth(); ++x)
            if (isInk (canvas.at (x, y)))
            {
                ++legendInk;
                // Every legend pixel's centre must lie inside the corner box.
                EXPECT_TRUE (box.contains (static_cast<float> (x) + 0.5f, static_cast<float> (y) + 0.5f)) << x << ", " << y;
            }
    EXPECT_GT (legendInk, 10);

    knob.control.setValue (0.5, juce::dontSendNotification);
    canvas = knob.paint();
    const auto pointer = pointerOf (knob);
    const auto middle = onCircle (pointer.centre, 0.58f * pointer.length, angleOf (0.5));
    EXPECT_TRUE (isLightPointer (canvas.at (middle)));

    // The hidden knob loses its pointer, but its value arc still shows at angleOf (0.25), half of
    // position 0.5.
    knob.control.setVisible (false);
    canvas = knob.paint();
    EXPECT_FALSE (isLightPointer (canvas.at (middle))) << "hidden with its cap";
    const auto* ring = twv::findRing ("rackSlot_m1");
    EXPECT_TRUE (isInk (canvas.at (onCircle (knob.map (ring->cx, ring->cy), ring->r * scale, angleOf (0.25)))))
        << "the value arc stays";
}
} // namespace
