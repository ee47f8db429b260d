// The embedded resources checked the way the editor uses them: every one of the 105 entries is
// found under its identifier, in table order, and decodes as what it claims to be. A missing or
// broken picture draws nothing at run time, silently; here it fails.

#include "editor/LayoutTables.h"
#include "support/JuceSupport.h"

#include <BinaryData.h>
#include <OstNoticesData.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace
{
// Selects which decoder ResolvesAndDecodes runs over an entry's bytes.
enum class Kind
{
    typeface,
    jpeg,
    png,
    svg,
    json
};

struct Resource
{
    juce::String identifier;
    juce::String file;
    Kind kind;
    // Expected decoded pixel size; left at 0 for typefaces, icons and the JSON, which are not
    // checked for size.
    int width = 0, height = 0; // pictures only
};

// Three leading entries, 37 icons and the factory list make 41; the overlays and the two scales of
// mode art make up the rest.
constexpr int kResourceCount = 105;
// Icons are drawn in a 256-unit square, and every outline must stay inside it.
constexpr float kIconViewBox = 256.0f;

// The table in its order: typefaces, background, overlays, icons, factory list, mode art.
std::vector<Resource> expectedResources()
{
    std::vector<Resource> list {
        { "DMSansBold_ttf", "DMSans-Bold.ttf", Kind::typeface },
        { "DMSansRegular_ttf", "DMSans-Regular.ttf", Kind::typeface },
        { "TWV_bg_jpg", "TWV_bg.jpg", Kind::jpeg, 2000, 1924 },
    };
    for (const auto& overlay : twv::kOverlayRects)
        list.push_back ({ overlay.resource, "TWV_ov_" + juce::String (overlay.id) + ".png", Kind::png,
                          juce::roundToInt (overlay.w * 2.0f), juce::roundToInt (overlay.h * 2.0f) });
    for (const char* icon :
         { "arrow-line-down", "arrow-line-up", "arrow-u-up-left", "arrow-u-up-right", "arrows-in-line-vertical",
           "arrows-out-line-horizontal", "caret-down", "caret-left", "caret-right", "caret-up", "cassette-tape",
           "door-open", "flame", "floppy-disk", "gear-six", "grid-four", "heartbeat", "intersect", "lightning", "list",
           "phone", "play", "prohibit", "pulse", "question", "radio", "repeat", "snowflake", "sparkle", "spiral",
           "text-strikethrough", "trend-down", "users-three", "vinyl-record", "wall", "wave-sine", "waves" })
    {
        const juce::String file = juce::String (icon) + "-bold.svg";
        // "caret-down-bold.svg" becomes the identifier "caretdownbold_svg", with the dashes
        // removed and the extension joined by an underscore.
        list.push_back ({ file.removeCharacters ("-").replace (".svg", "_svg"), file, Kind::svg });
    }
    list.push_back ({ "factory_json", "factory.json", Kind::json });
    for (const char* name : twv::kModeArtNames)
    {
        const bool engine = twv::isEngineArt (name);
        // Engine art is 52 × 60 at 1x and all other art is 132 × 48; each name has a 1x and a 2x
        // entry, the 2x at double size.
        const int width = engine ? 52 : 132, height = engine ? 60 : 48;
        for (const int scale : { 1, 2 })
        {
            const auto stem = "ma_" + juce::String (name) + "_" + juce::String (scale) + "x";
            list.push_back ({ stem + "_jpg", stem + ".jpg", Kind::jpeg, width * scale, height * scale });
        }
    }
    return list;
}

// The identifier rule: keep letters, digits and underscores; the extension's dot becomes one.
juce::String identifierFor (const juce::String& file)
{
    // Split at the last dot: "DMSans-Bold.ttf" keeps "DMSansBold" and "ttf" and joins them as
    // "DMSansBold_ttf".
    const auto dot = file.lastIndexOfChar ('.');
    const auto keep = [] (const juce::String& s)
    {
        juce::String kept;
        for (const auto c : s)
            if (juce::CharacterFunctions::isLetterOrDigit (c) || c == '_')
                kept += juce::String::charToString (c);
        return kept;
    };
    return keep (file.substring (0, dot)) + "_" + keep (file.substring (dot + 1));
}

// Empty on purpose: it combines JuceTest's setup with parameterisation over one Resource per test.
class ResourceTable : public twv::test::JuceTest, public ::testing::WithParamInterface<Resource>
{
};

// Test names may hold only letters, digits and underscores, which identifiers keep by the rule
// above.
std::string nameOf (const ::testing::TestParamInfo<Resource>& info) { return info.param.identifier.toStdString(); }
} // namespace

TEST (ResourceTableOrder, ListsTheResourcesInTableOrder)
{
    const auto expected = expectedResources();
    // Both counts are checked first, so the loop can index both tables without running past either
    // one.
    ASSERT_EQ (int (expected.size()), kResourceCount);
    ASSERT_EQ (BinaryData::namedResourceListSize, kResourceCount);
    for (int i = 0; i < kResourceCount; ++i)
    {
        // Compared by position, so an entry that is present but moved still fails.
        EXPECT_EQ (juce::String (BinaryData::namedResourceList[i]), expected[size_t (i)].identifier) << "entry " << i;
        EXPECT_EQ (juce::String (BinaryData::originalFilenames[i]), expected[size_t (i)].file) << "entry " << i;
    }
}

TEST_P (ResourceTable, ResolvesAndDecodes)
{
    const auto& resource = GetParam();
    // Catches a table identifier that does not follow from the file's name by the rule above.
    EXPECT_EQ (identifierFor (resource.file), resource.identifier);

    int size = -1;
    const auto* data = BinaryData::getNamedResource (resource.identifier.toRawUTF8(), size);
    ASSERT_NE (data, nullptr);
    ASSERT_GT (size, 0);
    // A zero byte after the data lets text resources be read as null-terminated strings.
    EXPECT_EQ (data[size], 0) << "no zero byte after the last";
    EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename (resource.identifier.toRawUTF8()), resource.file.toRawUTF8());

    switch (resource.kind)
    {
        case Kind::jpeg:
        case Kind::png:
        {
            // The stream is only used to sniff the format from the header bytes; the picture is
            // then decoded from the raw data.
            juce::MemoryInputStream stream (data, size_t (size), false);
            auto* format = juce::ImageFileFormat::findImageFormatForStream (stream);
            ASSERT_NE (format, nullptr);
            EXPECT_EQ (format->getFormatName(), resource.kind == Kind::jpeg ? "JPEG" : "PNG");
            const auto image = juce::ImageFileFormat::loadFrom (data, size_t (size));
            ASSERT_TRUE (image.isValid());
            EXPECT_EQ (image.getWidth(), resource.width);
            EXPECT_EQ (image.getHeight(), resource.height);
            if (resource.kind == Kind::png)
                EXPECT_TRUE (image.hasAlphaChannel()) << "an overlay must be see-through round its part";
            break;
        }
        case Kind::svg:
        {
            const auto xml = juce::parseXML (juce::String::fromUTF8 (data, size));
            ASSERT_NE (xml, nullptr);
            const auto drawable = juce::Drawable::createFromSVG (*xml);
            ASSERT_NE (drawable, nullptr);
            // An SVG can parse and still draw nothing; an empty outline catches that.
            const auto outline = drawable->getOutlineAsPath();
            ASSERT_FALSE (outline.isEmpty());
            const auto bounds = outline.getBounds();
            EXPECT_GE (bounds.getX(), 0.0f);
            EXPECT_GE (bounds.getY(), 0.0f);
            EXPECT_LE (bounds.getRight(), kIconViewBox);
            EXPECT_LE (bounds.getBottom(), kIconViewBox);
            break;
        }
        case Kind::typeface:
        {
            const auto typeface = juce::Typeface::createSystemTypefaceFor (data, size_t (size));
            ASSERT_NE (typeface, nullptr);
            // The font loaded from memory must report its family and measure text to a nonzero
            // width.
            EXPECT_EQ (typeface->getName(), "DM Sans");
            EXPECT_GT (juce::Font (typeface).withHeight (12.0f).getStringWidthFloat ("tidewend"), 0.0f);
            break;
        }
        case Kind::json:
        {
            juce::var parsed;
            // The factory list must parse, and its top level must be an object.
            EXPECT_TRUE (juce::JSON::parse (juce::String::fromUTF8 (data, size), parsed).wasOk());
            EXPECT_TRUE (parsed.isObject());
            break;
        }
    }
}

// One ResolvesAndDecodes test for each expected entry, named by its identifier.
INSTANTIATE_TEST_SUITE_P (AllResources, ResourceTable, ::testing::ValuesIn (expectedResources()), nameOf);

TEST (ResourceLookup, NamesOutsideTheTableGiveNothing)
{
    // Lookup is exact and case-sensitive: a file name, a lower-cased identifier, a name from the
    // notices table and an unknown art name all miss, and a miss sets size to 0.
    for (const char* name : { static_cast<const char*> (nullptr), "", "TWV_bg.jpg", "ma_sidechain_1x_jpg",
                              "THIRDPARTYNOTICES_txt", "dmsansbold_ttf" })
    {
        int size = -1;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr) << (name != nullptr ? name : "null");
        EXPECT_EQ (size, 0) << (name != nullptr ? name : "null");
    }
    // The original-filename lookup is keyed by identifier, not by file name.
    EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename ("TWV_bg.jpg"), nullptr);
    EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename ("TWV_bg_jpg"), "TWV_bg.jpg");
}

TEST (ResourceLookup, TheNoticesLiveInTheirOwnTable)
{
    // The notices must not be in the main table; they have a one-entry table of their own.
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        EXPECT_STRNE (BinaryData::originalFilenames[i], "THIRD-PARTY-NOTICES.txt");

    ASSERT_EQ (OstNoticesData::namedResourceListSize, 1);
    EXPECT_STREQ (OstNoticesData::namedResourceList[0], "THIRDPARTYNOTICES_txt");
    EXPECT_STREQ (OstNoticesData::originalFilenames[0], "THIRD-PARTY-NOTICES.txt");
    EXPECT_STREQ (OstNoticesData::getNamedResourceOriginalFilename ("THIRDPARTYNOTICES_txt"), "THIRD-PARTY-NOTICES.txt");
    EXPECT_EQ (OstNoticesData::getNamedResourceOriginalFilename ("THIRDPARTYNOTICES_tx"), nullptr);

    int size = -1;
    const auto* text = OstNoticesData::getNamedResource ("THIRDPARTYNOTICES_txt", size);
    ASSERT_NE (text, nullptr);
    juce::MemoryBlock onDisk;
    // The embedded notices must equal the file in the source tree byte for byte, be followed by a
    // zero byte and be valid UTF-8.
    ASSERT_TRUE (juce::File (TWV_SOURCE_DIR).getChildFile ("resources/THIRD-PARTY-NOTICES.txt").loadFileAsData (onDisk));
    ASSERT_EQ (size_t (size), onDisk.getSize());
    EXPECT_EQ (std::memcmp (text, onDisk.getData(), onDisk.getSize()), 0);
    EXPECT_EQ (text[size], 0);
    EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (text, size));

    // Neither a file name nor an identifier from the main table resolves here.
    for (const char* name : { static_cast<const char*> (nullptr), "", "THIRD-PARTY-NOTICES.txt", "factory_json" })
    {
        size = -1;
        EXPECT_EQ (OstNoticesData::getNamedResource (name, size), nullptr) << (name != nullptr ? name : "null");
        EXPECT_EQ (size, 0);
    }
}
