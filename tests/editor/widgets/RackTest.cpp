/*
 * Checks the rack widget's hit testing, lighting, value texts, selection and painting against the
 * layout tables. Panel coordinates from `kChainCells` are mapped into the rack's own view by
 * `inView`, which scales them from the "rack" frame to the width under test. The static
 * `nearestCell` and `cellContaining` are tested without a component. `RackTest` then binds a rack
 * to a `ParameterHost`'s parameter state, moves parameters through the host and calls `refresh`
 * before each check of what the rack shows.
 */
#include "editor/widgets/Rack.h"

#include "editor/look/Icons.h"

#include "WidgetTestSupport.h"
#include "support/ParameterHost.h"

#include <gtest/gtest.h>

#include <string_view>

namespace
{
// Linear search by id; if no rect is named "rack" it falls back to the first rect, so the tests
// run on a wrong frame instead of reading past the table.
const twv::FrameRect& rackFrame()
{
    for (const auto& rect : twv::kWidgetRects)
        if (std::string_view (rect.id) == "rack")
            return rect;
    return twv::kWidgetRects.front();
}

// A panel point as a rack view `width` pixels wide sees it (flat, as clicks are).
juce::Point<float> inView (float panelX, float panelY, float width)
{
    // The scale is view width over frame width: a view twice as wide as the frame gives s = 2, so
    // a point 10 panel pixels right of the frame's left edge lands at x = 20.
    const auto s = width / static_cast<float> (rackFrame().w);
    return { (panelX - static_cast<float> (rackFrame().x)) * s, (panelY - static_cast<float> (rackFrame().y)) * s };
}

// x + w is the first column past the cell, which the edge test below expects to belong to no cell.
float cellRight (int module)
{
    const auto& cell = twv::kChainCells[static_cast<size_t> (module)];
    return static_cast<float> (cell.x + cell.w);
}

float cellLeft (int module)
{
    return static_cast<float> (twv::kChainCells[static_cast<size_t> (module)].x);
}

// The vertical middle of a cell row, from its top plus half the shared cell height.
float cellMiddleY (int module)
{
    return static_cast<float> (twv::kChainCells[static_cast<size_t> (module)].y) + twv::kChainCellHeight / 2.0f;
}

// One click case: a label for failure messages, the click in panel coordinates and the module
// index expected back.
struct ClickRow
{
    const char* name;
    float panelX, panelY;
    int selected;
};

TEST (RackCells, AClickSelectsTheNearestCell)
{
    const auto y = cellMiddleY (0);
    // Halfway between the right edge of cell 0 and the left edge of cell 1, so half a pixel either
    // side picks a different cell.
    const auto gapMiddle = (cellRight (0) + cellLeft (1)) / 2.0f;
    // A tie at the exact middle goes to the lower index, and a click far beyond every cell still
    // selects a module (23) instead of returning none.
    const ClickRow rows[] {
        { "inside the second cell", cellLeft (1) + 5.0f, y, 1 },
        { "in the gap, nearer the first", gapMiddle - 0.5f, y, 0 },
        { "in the gap, nearer the second", gapMiddle + 0.5f, y, 1 },
        { "exactly between: the lower index", gapMiddle, y, 0 },
        { "between the rows, nearer the lower", cellLeft (13) + 5.0f, cellMiddleY (13) - 22.0f - 6.0f, 13 },
        { "far outside every cell", 2000.0f, 2000.0f, 23 },
    };
    // Repeating every case at two view widths checks that the answer depends only on the panel
    // point, not on the scale of the view.
    for (const auto width : { 860.0f, 1720.0f })
        for (const auto& row : rows)
            EXPECT_EQ (twv::Rack::nearestCell (inView (row.panelX, row.panelY, width), width), row.selected)
                << row.name << " at width " << width;
}

// Cells are half-open in x: the left edge belongs to the cell, a point 0.01 short of the right
// edge still does, and the right edge itself gives -1 for no cell.
TEST (RackCells, ACellHoldsItsLeftEdgeButNotItsRight)
{
    const auto y = cellMiddleY (0);
    EXPECT_EQ (twv::Rack::cellContaining (inView (cellLeft (0), y, 860.0f), 860.0f), 0);
    EXPECT_EQ (twv::Rack::cellContaining (inView (cellRight (0) - 0.01f, y, 860.0f), 860.0f), 0);
    EXPECT_EQ (twv::Rack::cellContaining (inView (cellRight (0), y, 860.0f), 860.0f), -1);
}

// The rack reads the host's parameter state; the constructor sizes it to the frame at scale 1, so
// view points differ from panel points only by the frame's offset.
struct RackTest : twv::test::JuceTest
{
    twv::test::ParameterHost host;
    twv::Rack rack { host.apvts };

    RackTest() { rack.setBounds (0, 0, rackFrame().w, rackFrame().h); }

    void nudge (const juce::String& id)
    {
        // Moves a parameter 0.1 from its default and wraps with fmod so it stays below 1: a
        // default of 0.95 becomes 0.05.
        host.setNormalised (id, std::fmod (host.defaultNormalised (id) + 0.1f, 1.0f));
    }
};

TEST_F (RackTest, TooltipsOnlyInsideACell)
{
    const auto width = static_cast<float> (rack.getWidth());
    // Module 1 is the sidechain, yet its tooltip must begin with "pump".
    EXPECT_TRUE (rack.tooltipAt (inView (cellLeft (1) + 10.0f, cellMiddleY (1), width)).startsWith ("pump"))
        << "the sidechain module is shown as the pump";
    // The right edge of a cell lies in no cell, so the tooltip is empty there.
    EXPECT_EQ (rack.tooltipAt (inView (cellRight (1), cellMiddleY (1), width)), juce::String());
}

TEST_F (RackTest, AModuleIsLitByItsRangeTwinAlone)
{
    // A first refresh takes in the starting values, so the later `refresh` returns true only for
    // the nudge.
    rack.refresh();
    EXPECT_FALSE (rack.isLit (0));
    nudge ("gateThresholdRange");
    EXPECT_TRUE (rack.refresh());
    EXPECT_TRUE (rack.isLit (0));
}

TEST_F (RackTest, AnInactiveModuleIsDarkWhateverItsKnobs)
{
    // Both knobs move off their defaults first, so only the follow setting can account for the
    // cell staying dark.
    nudge ("compressorThreshold");
    nudge ("compressorMix");
    host.setPlain ("compressorFollow", 2.0f);  // "Inactive"
    rack.refresh();
    EXPECT_FALSE (rack.isLit (22));

    // The plain value 1 is named "Source", which counts as active, and the same nudged knobs now
    // light module 22.
    host.setPlain ("compressorFollow", 1.0f);  // "Source"
    rack.refresh();
    EXPECT_TRUE (rack.isLit (22));
}

TEST_F (RackTest, ACellShowsItsFirstMainKnob)
{
    EXPECT_EQ (rack.firstMainOf (0), "gateThreshold");
    for (int module = 0; module < twv::Rack::kModuleCount; ++module)
    {
        const auto id = rack.firstMainOf (module);
        // Each module's first main knob must carry that module's prefix and name a parameter the
        // state really has.
        EXPECT_TRUE (id.startsWith (twv::Rack::kPrefixes[static_cast<size_t> (module)])) << id;
        EXPECT_NE (host.apvts.getParameter (id), nullptr) << id;
    }

    rack.refresh();
    EXPECT_EQ (rack.getValueText (0), host.apvts.getParameter ("gateThreshold")->getCurrentValueAsText());

    // A custom text hook overrides the parameter's own text; `refresh` reports the change because
    // every cell's text becomes "7k".
    rack.valueText = [] (const juce::RangedAudioParameter&) { return juce::String ("7k"); };
    EXPECT_TRUE (rack.refresh());
    EXPECT_EQ (rack.getValueText (5), "7k");
}

TEST_F (RackTest, RepaintsOnlyWhenSomethingChanged)
{
    rack.refresh();
    // A second refresh with nothing moved must return false, so the caller repaints only on a real
    // change.
    EXPECT_FALSE (rack.refresh());
    nudge ("lofiMix");
    EXPECT_TRUE (rack.refresh());
    EXPECT_FALSE (rack.refresh());
}

TEST_F (RackTest, AnyButtonSelects)
{
    int told = -1;
    rack.onSelect = [&told] (int module) { told = module; };
    const auto at = inView (cellLeft (7) + 8.0f, cellMiddleY (7), static_cast<float> (rack.getWidth()));
    // A right-button press selects the cell just as the left does and reports it through
    // `onSelect`.
    rack.mouseDown (twv::test::mouseAt (rack, at, twv::test::rightButton, at));
    EXPECT_EQ (rack.getSelected(), 7);
    EXPECT_EQ (told, 7);
}

TEST_F (RackTest, TheSecondCellShowsThePumpIcon)
{
    constexpr float scale = 2.0f;
    // Painting at twice the frame size checks that icon and light positions scale with the view.
    rack.setBounds (0, 0, static_cast<int> (rackFrame().w * scale), static_cast<int> (rackFrame().h * scale));
    nudge ("gateThreshold");
    nudge ("sidechainMix");
    rack.refresh();

    twv::test::FixedLook look;
    // The look is a local, so it is cleared again before the rack could outlive it.
    rack.setLookAndFeel (&look);
    const auto image = twv::test::paintedAt (rack);
    rack.setLookAndFeel (nullptr);
    twv::test::saveForViewing (image, "rack-view-200", 1);

    // Ink inside the icon square of each of the first two cells; none in the square of a module
    // the tables give no icon, as there is none.
    const auto inkIn = [&image, scale] (int module) {
        const auto& cell = twv::kChainCells[static_cast<size_t> (module)];
        const auto centre = inView (static_cast<float> (cell.x) + twv::kCellIconCentreX,
                                    static_cast<float> (cell.y) + twv::kCellIconCentreY, rackFrame().w * scale);
        const auto half = twv::kCellIconSize * scale / 2.0f;
        int count = 0;
        // Scans the icon's square, kCellIconSize × scale on a side around its centre, counting
        // pixels with alpha above 128 as ink.
        for (auto y = static_cast<int> (centre.y - half); y < static_cast<int> (centre.y + half); ++y)
            for (auto x = static_cast<int> (centre.x - half); x < static_cast<int> (centre.x + half); ++x)
                count += image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;
        return count;
    };
    ASSERT_NE (twv::moduleIconFile ("pump"), nullptr);
    // With an empty outline no icon can be drawn, so the ink counts would fail for a build-content
    // reason and the test is skipped instead.
    if (twv::Icons::outline (twv::moduleIconFile ("pump")).isEmpty())
        GTEST_SKIP() << "this build carries no icons yet";
    EXPECT_GT (inkIn (1), 20);
    EXPECT_GT (inkIn (0), 20);

    // The light of a lit cell, orange, raised on the cell.
    const auto& cell = twv::kChainCells[1];
    // The light sits 9 panel pixels in from the cell's top-right corner; `raised` moves that point
    // before it is mapped into the view, and the sample is taken 3 view pixels to the right.
    const auto light = twv::raised (static_cast<float> (cell.x + cell.w) - 9.0f, static_cast<float> (cell.y) + 9.0f);
    EXPECT_TRUE (twv::test::closeTo (twv::test::pixelAt (image, inView (light.x, light.y, rackFrame().w * scale)
                                                                     .translated (3.0f, 0.0f)),
                                     twv::Colours::orange, 8));
}
} // namespace
