/*
 * Tests the icon tables, the icon outline cache, the mode art decoder and the tile painter.
 * Icons::forElement and Icons::forModule turn an element id or a module's display name into an SVG
 * file name, and give an empty name when nothing is listed. Icons::outline parses a file into a
 * path and hands back the same object on later calls, and modeart::engineImage keeps its decoded
 * images in the same way. Tests that need the built-in resources first probe one of them and skip
 * when it comes back empty, so a build without resources still passes. Each test that touches JUCE
 * graphics calls ensureJuce first.
 */
#include "LookTestSupport.h"

#include "editor/LayoutTables.h"
#include "editor/look/Icons.h"
#include "editor/look/ModeArt.h"

namespace
{
using twv::test::Canvas;
using twv::test::closeTo;

TEST (Icons, TablesByElementAndByModuleName)
{
    // The look-up is case-sensitive: "settings" has an icon but "Settings" does not. "compareA" is
    // a real element that simply has no icon.
    const std::pair<const char*, const char*> elements[] = {
        { "presetMenu", "list-bold.svg" },  { "settings", "gear-six-bold.svg" }, { "freeze", "snowflake-bold.svg" },
        { "rackBypass", "prohibit-bold.svg" }, { "compareA", "" },              { "Settings", "" },
    };
    for (const auto& [id, file] : elements)
        EXPECT_EQ (twv::Icons::forElement (id), file) << id;

    // Modules are looked up by display name, so the internal name "sidechain" and the empty name
    // both give an empty file name.
    const std::pair<const char*, const char*> modules[] = {
        { "gate", "door-open-bold.svg" },  { "pump", "heartbeat-bold.svg" }, { "limiter", "wall-bold.svg" },
        { "sidechain", "" }, // known to the icon table by its display name "pump"
        { "", "" },
    };
    for (const auto& [module, file] : modules)
        EXPECT_EQ (twv::Icons::forModule (module), file) << module;

    // Every rack module's display name has an icon.
    for (const auto* module : twv::kRackModuleNames)
        EXPECT_TRUE (twv::Icons::forModule (module).endsWith ("-bold.svg")) << module;
}

TEST (Icons, AnIconTheProgramDoesNotCarryIsAnEmptyPathKeptInTheCache)
{
    twv::test::ensureJuce();
    const auto& first = twv::Icons::outline ("no-such-icon-bold.svg");
    EXPECT_TRUE (first.isEmpty());
    const auto& second = twv::Icons::outline ("no-such-icon-bold.svg");
    EXPECT_EQ (&first, &second) << "the second look-up comes from the cache";
    EXPECT_TRUE (twv::Icons::outline ("").isEmpty());
    // A resource that exists but is not SVG also yields an empty path instead of a failure.
    EXPECT_TRUE (twv::Icons::outline ("factory.json").isEmpty()) << "a resource that is no SVG";
}

// Needs the icons built into the program.
TEST (Icons, EveryTableIconAndTheUnlistedCaretsParseOnceIntoTheirViewBox)
{
    twv::test::ensureJuce();
    // The caret outline is the probe. If it is empty the program was built without icons, and the
    // whole test is skipped rather than failed.
    if (twv::Icons::outline ("caret-up-bold.svg").isEmpty())
        GTEST_SKIP() << "the program carries no icons";

    // The carets are in neither table, so they are added by hand ahead of every element and module
    // icon.
    std::vector<juce::String> files { "caret-up-bold.svg", "caret-down-bold.svg" };
    for (const auto& entry : twv::kElementIcons)
        files.emplace_back (entry.file);
    for (const auto& entry : twv::kModuleIcons)
        files.emplace_back (entry.file);

    // Each outline must lie inside the 256 by 256 view box and be more than 64 wide, a quarter of
    // the box, so a mis-scaled parse shows up.
    const juce::Rectangle<float> viewBox (0.0f, 0.0f, 256.0f, 256.0f);
    for (const auto& file : files)
    {
        const auto& outline = twv::Icons::outline (file);
        EXPECT_FALSE (outline.isEmpty()) << file;
        EXPECT_TRUE (viewBox.contains (outline.getBounds())) << file << ": " << outline.getBounds().toString();
        EXPECT_GT (outline.getBounds().getWidth(), 64.0f) << file;
        // The same address on a second call shows the path was parsed once and then served from
        // the cache.
        EXPECT_EQ (&outline, &twv::Icons::outline (file)) << file;
    }
}

TEST (ModeArt, APictureTheProgramDoesNotCarryIsANullImage)
{
    twv::test::ensureJuce();
    // The second argument asks for the double-size picture, as the next test checks.
    EXPECT_FALSE (twv::modeart::decode ("sidechain", false).isValid()) << "stored under its display name, pump";
    EXPECT_FALSE (twv::modeart::decode ("", true).isValid());
    const auto& missing = twv::modeart::engineImage ("noSuchEngine", true);
    EXPECT_FALSE (missing.isValid());
    // A missing engine picture is cached too: both calls return the same null image object.
    EXPECT_EQ (&missing, &twv::modeart::engineImage ("noSuchEngine", true));
}

// Needs the mode art built into the program.
TEST (ModeArt, PicturesComeAtTheirTwoSizes)
{
    twv::test::ensureJuce();
    if (! twv::modeart::decode ("gate", false).isValid())
        GTEST_SKIP() << "the program carries no mode art";

    for (const auto* name : twv::kModeArtNames)
    {
        // Engine art and module art have separate base sizes. Asking for double size must give
        // exactly twice both the width and the height.
        const auto engine = twv::isEngineArt (name);
        const auto width = engine ? twv::kEngineArtWidth : twv::kModuleArtWidth;
        const auto height = engine ? twv::kEngineArtHeight : twv::kModuleArtHeight;
        for (const int size : { 1, 2 })
        {
            const auto picture = twv::modeart::decode (name, size == 2);
            EXPECT_EQ (picture.getWidth(), width * size) << name << " " << size << "x";
            EXPECT_EQ (picture.getHeight(), height * size) << name << " " << size << "x";
        }
    }

    const auto& engine = twv::modeart::engineImage ("delayengine", true);
    // The double-size delay engine picture is expected to be 104 pixels wide, and a second call
    // returns the same object.
    EXPECT_EQ (engine.getWidth(), 104);
    EXPECT_EQ (&engine, &twv::modeart::engineImage ("delayengine", true)) << "decoded once and kept";
}

// A 16 by 16 image in one colour, so every pixel of a drawn tile shows that colour scaled by the
// opacity, whatever part of the image lands there.
juce::Image solid (juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, 16, 16, false);
    image.clear (image.getBounds(), colour);
    return image;
}

TEST (ModeArt, ATileIsTheRoundedPictureWithAFaintLightEdge)
{
    twv::test::ensureJuce();
    const auto blue = juce::Colour (0xFF2040A0);
    // A 60 by 40 area at (10, 10) on an 80 by 60 canvas, so pixel columns 9 and 70 lie just
    // outside it.
    const juce::Rectangle<float> area (10.0f, 10.0f, 60.0f, 40.0f);

    for (const float opacity : { 1.0f, 0.5f })
    {
        Canvas canvas (80, 60);
        {
            juce::Graphics g (canvas.image);
            twv::modeart::drawTile (g, solid (blue), area, 6.0f, opacity);
        }
        twv::test::saveForViewing (canvas.image, "tile-" + juce::String (opacity));

        const auto inside = canvas.at (40, 30);
        // Opacity is applied as alpha: at 0.5 the inside is blue at about half alpha, within 2 per
        // channel.
        EXPECT_TRUE (closeTo (inside, blue.withAlpha (opacity), 2)) << opacity;
        // The corner pixel falls inside the 6-unit corner rounding, so it stays empty.
        EXPECT_EQ (canvas.at (10, 10).getAlpha(), 0) << "rounded corner, " << opacity;
        EXPECT_EQ (canvas.at (9, 30).getAlpha(), 0) << "nothing outside, " << opacity;
        EXPECT_EQ (canvas.at (70, 30).getAlpha(), 0) << "nothing outside, " << opacity;
        // The edge pixel: the picture under a white line at a tenth of the opacity.
        const auto edge = canvas.at (10, 30);
        // The faint white edge lifts green above the inside, but by less than 30, so it stays
        // faint.
        EXPECT_GT (edge.getGreen(), inside.getGreen()) << opacity;
        EXPECT_LT (edge.getGreen(), inside.getGreen() + 30) << opacity;
    }

    struct Case
    {
        const char* what;
        juce::Image image;
        juce::Rectangle<float> area;
        float opacity;
    };
    // Each case must draw nothing: a null image, zero width, negative height, zero opacity or
    // negative opacity.
    const Case nothing[] = {
        { "null image", {}, area, 1.0f },
        { "no width", solid (blue), area.withWidth (0.0f), 1.0f },
        { "negative height", solid (blue), area.withHeight (-4.0f), 1.0f },
        { "opacity 0", solid (blue), area, 0.0f },
        { "negative opacity", solid (blue), area, -0.5f },
    };
    for (const auto& c : nothing)
    {
        Canvas canvas (80, 60);
        {
            juce::Graphics g (canvas.image);
            twv::modeart::drawTile (g, c.image, c.area, 6.0f, c.opacity);
        }
        EXPECT_EQ (canvas.countOpaque(), 0) << c.what;
    }
}
} // namespace
