// The layout tables checked against each other: every point and picture names a row and lies
// where that row is, so the art and the controls drawn over it agree.

#include "editor/LayoutTables.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>

namespace
{
// The test is inclusive on all four edges, so a point exactly on the far edge, at x = e.x + e.w,
// counts as inside.
bool contains (const twv::Element& e, float x, float y)
{
    return x >= float (e.x) && x <= float (e.x + e.w) && y >= float (e.y) && y <= float (e.y + e.h);
}

// Inner must fit wholly within outer, with shared edges allowed.
bool containsArea (const twv::FrameArea& outer, const twv::FrameArea& inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w
        && inner.y + inner.h <= outer.y + outer.h;
}
} // namespace

TEST (LayoutTables, LayoutIdsAreUnique)
{
    std::set<std::string> ids;
    for (const auto& e : twv::kElements)
        EXPECT_TRUE (ids.insert (e.id).second) << "duplicate layout id " << e.id;
}

TEST (LayoutTables, EveryRowLiesInTheFrameAndCaptionsFollowTheFlag)
{
    for (const auto& e : twv::kElements)
    {
        SCOPED_TRACE (e.id);
        EXPECT_GE (e.x, 0);
        EXPECT_GE (e.y, 0);
        EXPECT_LE (e.x + e.w, twv::kFrameWidth);
        EXPECT_LE (e.y + e.h, twv::kFrameHeight);
        // The kind must lie between toggleButton and display in the enum's order.
        EXPECT_GE (e.kind, twv::ElementKind::toggleButton);
        EXPECT_LE (e.kind, twv::ElementKind::display);
        // A row with flag 1 is captioned, so it needs a label. A label on a row with flag 0 is
        // allowed only for rack knobs.
        if (e.flag == 1)
            EXPECT_NE (e.label, nullptr);
        if (e.label != nullptr && e.flag == 0)
            EXPECT_EQ (e.kind, twv::ElementKind::rackKnob) << "only the rack-row knobs carry an uncaptioned label";
    }
}

TEST (LayoutTables, ChainCellsAreTheRackCellRowsInModuleOrder)
{
    // Rack cells are counted in table order. The n-th rackCell row must be named with two digits
    // (cell 3 gives "rackCell03"), match kChainCells[n] field by field, have the fixed cell
    // height, and carry the n-th module name as its label. The final count must equal
    // kRackModuleCount.
    int cell = 0;
    for (const auto& e : twv::kElements)
    {
        if (e.kind != twv::ElementKind::rackCell)
            continue;
        // The assertion stops the loop before kChainCells is indexed past its end.
        ASSERT_LT (cell, twv::kRackModuleCount) << e.id;
        const auto& c = twv::kChainCells[size_t (cell)];
        SCOPED_TRACE (e.id);
        EXPECT_EQ (std::string (e.id), "rackCell" + std::string (cell < 10 ? "0" : "") + std::to_string (cell));
        EXPECT_EQ (c.x, e.x);
        EXPECT_EQ (c.y, e.y);
        EXPECT_EQ (c.w, e.w);
        EXPECT_EQ (c.h, e.h);
        EXPECT_EQ (c.h, twv::kChainCellHeight);
        EXPECT_STREQ (e.label, twv::kRackModuleNames[size_t (cell)]);
        ++cell;
    }
    EXPECT_EQ (cell, twv::kRackModuleCount);
}

TEST (LayoutTables, EveryLedNamesARowAndLiesInsideIt)
{
    // An LED is keyed by element ID and index, so the LEDs of one row must differ by index, and
    // findLed must return this exact entry.
    std::set<std::pair<std::string, int>> seen;
    for (const auto& led : twv::kLeds)
    {
        SCOPED_TRACE (std::string (led.elementId) + " " + std::to_string (led.index));
        const auto* e = twv::findElement (led.elementId);
        ASSERT_NE (e, nullptr);
        EXPECT_TRUE (contains (*e, led.x, led.y));
        EXPECT_TRUE (seen.insert ({ led.elementId, led.index }).second) << "listed twice";
        EXPECT_EQ (twv::findLed (led.elementId, led.index), &led);
    }
    // Index 28 of busMeter and index 0 of mix are expected to have no LED, so findLed returns null
    // for them.
    EXPECT_EQ (twv::findLed ("busMeter", 28), nullptr);
    EXPECT_EQ (twv::findLed ("mix", 0), nullptr);
}

TEST (LayoutTables, EveryRingNamesAKnobRowAndLiesInsideIt)
{
    for (const auto& ring : twv::kRings)
    {
        SCOPED_TRACE (ring.id);
        const auto* e = twv::findElement (ring.id);
        ASSERT_NE (e, nullptr);
        EXPECT_TRUE (e->kind == twv::ElementKind::smallKnob || e->kind == twv::ElementKind::largeKnob
                     || e->kind == twv::ElementKind::rackKnob);
        // Checking two opposite corners of the ring's bounding square keeps the whole circle
        // inside the row.
        EXPECT_TRUE (contains (*e, ring.cx - ring.r, ring.cy - ring.r));
        EXPECT_TRUE (contains (*e, ring.cx + ring.r, ring.cy + ring.r));
    }
    // The reverse check: every knob row must have a ring.
    for (const auto& e : twv::kElements)
        if (e.kind == twv::ElementKind::smallKnob || e.kind == twv::ElementKind::largeKnob
            || e.kind == twv::ElementKind::rackKnob)
            EXPECT_NE (twv::findRing (e.id), nullptr) << e.id << " has no ring";
}

TEST (LayoutTables, EveryOverlayNamesARowAndSitsOnIt)
{
    for (const auto& o : twv::kOverlayRects)
    {
        SCOPED_TRACE (o.id);
        const auto* e = twv::findElement (o.id);
        ASSERT_NE (e, nullptr);
        // The resource identifier is derived from the row ID; for example, ID "x" must name
        // "TWV_ov_x_png".
        EXPECT_EQ (std::string (o.resource), "TWV_ov_" + std::string (o.id) + "_png");
        // Whole pixels at twice the size.
        EXPECT_EQ (std::fmod (o.w * twv::kOverlayPixelsPerUnit, 1.0f), 0.0f);
        EXPECT_EQ (std::fmod (o.h * twv::kOverlayPixelsPerUnit, 1.0f), 0.0f);

        if (e->kind == twv::ElementKind::fader)
        {
            // The thumb's body lies inside the picture, and the thumb travels inside the row.
            const twv::FrameArea picture { o.x, o.y, o.w, o.h };
            // The picture's x and y are taken relative to the thumb's origin, so a thumb box
            // starting at (0, 0) must fit in it. Proportions 0 and 1 check both ends of the
            // thumb's travel against the row.
            EXPECT_TRUE (containsArea (picture, { 0.0f, 0.0f, twv::kFaderThumbWidth, twv::kFaderThumbHeight }));
            for (const float proportion : { 0.0f, 1.0f })
            {
                const auto origin = twv::faderThumbOrigin (*e, proportion);
                EXPECT_TRUE (contains (*e, origin.x, origin.y));
                EXPECT_TRUE (contains (*e, origin.x + twv::kFaderThumbWidth, origin.y + twv::kFaderThumbHeight));
            }
        }
        else
        {
            // A knob cap: the picture starts inside the row and covers the ring's centre.
            ASSERT_EQ (e->kind, twv::ElementKind::rackKnob);
            const auto* ring = twv::findRing (o.id);
            ASSERT_NE (ring, nullptr);
            // Cap offsets are relative to the row, so the row's origin is added to put them in
            // frame coordinates, which is where the ring and contains work. The strict comparisons
            // keep the whole ring inside the cap.
            const float left = float (e->x) + o.x;
            const float top = float (e->y) + o.y;
            EXPECT_TRUE (contains (*e, left, top));
            EXPECT_GT (ring->cx - ring->r, left);
            EXPECT_GT (ring->cy - ring->r, top);
            EXPECT_LT (ring->cx + ring->r, left + o.w);
            EXPECT_LT (ring->cy + ring->r, top + o.h);
        }
    }
}

TEST (LayoutTables, IconTablesNameRowsAndModules)
{
    for (const auto& icon : twv::kElementIcons)
    {
        const auto* e = twv::findElement (icon.key);
        ASSERT_NE (e, nullptr) << icon.key;
        EXPECT_GT (twv::iconSpotFor (*e).size, 0.0f) << icon.key;
    }
    // The two tables are read by the same index i, so the icons must be in module order and there
    // must be at least as many names as icons.
    for (size_t i = 0; i < twv::kModuleIcons.size(); ++i)
        EXPECT_STREQ (twv::kModuleIcons[i].key, twv::kRackModuleNames[i]);
    // "sidechain" is a prefix, not a display name, so it has no icon, while "pump" does.
    EXPECT_EQ (twv::moduleIconFile ("sidechain"), nullptr);
    EXPECT_STREQ (twv::moduleIconFile ("pump"), "heartbeat-bold.svg");
    EXPECT_EQ (twv::elementIconFile ("compareA"), nullptr);
}

TEST (LayoutTables, IconSpotsFollowTheElementsShape)
{
    struct Case
    {
        const char* id;
        float centreX, centreY, size;
    };
    // A size of 0 marks an element with no icon, and centres are compared only when a size is
    // expected.
    const Case cases[] = {
        { "presetMenu", 302.0f, 29.0f, 17.0f }, // header buttons: at their centre
        { "freeze", 104.0f, 289.0f, 26.0f },     // the big snowflake, 5 above the centre
        { "fire", 212.0f, 253.0f, 20.0f },
        { "rackBypass", 68.0f, 781.0f, 20.0f },
        { "mix", 0.0f, 0.0f, 0.0f },             // no icon
    };
    for (const auto& c : cases)
    {
        const auto spot = twv::iconSpotFor (*twv::findElement (c.id));
        EXPECT_FLOAT_EQ (spot.size, c.size) << c.id;
        if (c.size > 0.0f)
        {
            EXPECT_FLOAT_EQ (spot.centreX, c.centreX) << c.id;
            EXPECT_FLOAT_EQ (spot.centreY, c.centreY) << c.id;
        }
    }
}

TEST (LayoutTables, ModeArtNamesCoverEveryModuleAndEngineOnce)
{
    // The expected set is every module name plus each engine tile's art name, and each tile's area
    // must lie inside its row. Comparing the set's size with the list's size catches names listed
    // twice, and is_sorted requires the list in std::string order.
    std::set<std::string> expected (twv::kRackModuleNames.begin(), twv::kRackModuleNames.end());
    for (const auto& tile : twv::kEngineTiles)
    {
        expected.insert (tile.artName);
        const auto* e = twv::findElement (tile.elementId);
        ASSERT_NE (e, nullptr) << tile.elementId;
        const auto area = twv::engineTileFor (*e);
        EXPECT_TRUE (contains (*e, area.x, area.y) && contains (*e, area.x + area.w, area.y + area.h)) << tile.elementId;
    }
    const std::set<std::string> names (twv::kModeArtNames.begin(), twv::kModeArtNames.end());
    EXPECT_EQ (names, expected);
    EXPECT_EQ (names.size(), twv::kModeArtNames.size()) << "a name is listed twice";
    EXPECT_TRUE (std::is_sorted (twv::kModeArtNames.begin(), twv::kModeArtNames.end(),
                                 [] (const char* a, const char* b) { return std::string (a) < std::string (b); }));
}

TEST (LayoutTables, PrefixesAreTheModulesExceptThePump)
{
    // kRackPrefixes runs parallel to kRackModuleNames; each prefix equals the module name, except
    // that "sidechain" stands for "pump".
    for (size_t i = 0; i < twv::kRackPrefixes.size(); ++i)
    {
        const std::string prefix = twv::kRackPrefixes[i];
        EXPECT_EQ (prefix == "sidechain" ? std::string ("pump") : prefix, twv::kRackModuleNames[i]);
        // No prefix starts another, so a parameter id belongs to one module at most.
        for (size_t j = 0; j < twv::kRackPrefixes.size(); ++j)
            if (i != j)
                EXPECT_NE (std::string (twv::kRackPrefixes[j]).rfind (prefix, 0), 0u) << prefix;
    }
}

TEST (LayoutTables, WidgetsAndGlassLieInsideTheirRows)
{
    // Each widget or glass is paired with the layout row it must lie in; reverbGlass lies in a row
    // of its own name.
    const std::pair<const char*, const char*> owners[] = {
        { "timeline", "screen" },       { "readout", "screen" },         { "latencyGlass", "latencyReadout" },
        { "moduleGlass", "rackModule" }, { "modeArt", "rackModule" },     { "reverbGlass", "reverbGlass" },
        { "refreshGlass", "refreshReadout" }, { "lengthGlass", "lengthReadout" }, { "presetGlass", "presetName" },
    };
    for (const auto& [widget, row] : owners)
    {
        const auto* r = std::find_if (twv::kWidgetRects.begin(), twv::kWidgetRects.end(),
                                      [w = std::string (widget)] (const twv::FrameRect& f) { return w == f.id; });
        // find_if returns end() when no ID matches, and the assertion stops the test before r is
        // read.
        ASSERT_NE (r, twv::kWidgetRects.end()) << widget;
        const auto* e = twv::findElement (row);
        ASSERT_NE (e, nullptr) << row;
        EXPECT_TRUE (contains (*e, float (r->x), float (r->y)) && contains (*e, float (r->x + r->w), float (r->y + r->h)))
            << widget;
    }
}

TEST (LayoutTables, PointerGeometryByKnob)
{
    EXPECT_FLOAT_EQ (twv::pointerGeometryFor (*twv::findElement ("lengthMs")).length, 26.8f);
    EXPECT_FLOAT_EQ (twv::pointerGeometryFor (*twv::findElement ("mix")).lift, 11.5f);
    EXPECT_FLOAT_EQ (twv::pointerGeometryFor (*twv::findElement ("xfade")).lift, 10.0f);
    EXPECT_FLOAT_EQ (twv::pointerGeometryFor (*twv::findElement ("rackSlot_m0")).length, 11.6f);
    // The lift factor is computed in floats, so it is compared to kRaisedFactor with a tolerance
    // of 1e-6 rather than exactly.
    EXPECT_NEAR (twv::liftFactorFor (twv::kRaisedHeight), twv::kRaisedFactor, 1.0e-6f);
}

// The tables against the embedded resource list: every icon and picture they name is built in.
namespace
{
// originalFilenames holds the source file names and namedResourceList the generated identifiers,
// so the two helpers check the two naming forms. Both scan the whole list linearly.
bool isResourceFile (const std::string& file)
{
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        if (file == BinaryData::originalFilenames[i])
            return true;
    return false;
}

bool isResourceIdentifier (const std::string& identifier)
{
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        if (identifier == BinaryData::namedResourceList[i])
            return true;
    return false;
}
} // namespace

TEST (LayoutTables, EveryIconFileIsAResource)
{
    // Icon tables name files by their source file name, so they are checked with isResourceFile.
    for (const auto& icon : twv::kElementIcons)
        EXPECT_TRUE (isResourceFile (icon.file)) << icon.key << ": " << icon.file;
    for (const auto& icon : twv::kModuleIcons)
        EXPECT_TRUE (isResourceFile (icon.file)) << icon.key << ": " << icon.file;
}

TEST (LayoutTables, EveryPictureTheTablesNameIsAResource)
{
    for (const char* name : twv::kModeArtNames)
        for (const char* size : { "_1x_jpg", "_2x_jpg" })
            EXPECT_TRUE (isResourceIdentifier ("ma_" + std::string (name) + size)) << name << size;
    for (const auto& overlay : twv::kOverlayRects)
        EXPECT_TRUE (isResourceIdentifier (overlay.resource)) << overlay.resource;
    // The background image is named by its file name rather than by its identifier.
    EXPECT_TRUE (isResourceFile ("TWV_bg.jpg"));
}
