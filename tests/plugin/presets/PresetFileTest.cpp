/*
 * Tests how the preset manager reads, loads and saves preset files, each time against a fresh
 * processor it is bound to. Two global test environments are registered at static initialisation.
 * One points HOME at a new temporary folder, so the manager's default preset folder lands there.
 * The other empties the framework's shutdown list before the program exits. Each test case gets
 * its own scratch folder under that home, and expectRefused holds the refusal contract: both
 * readPresetFile and loadPreset give the same message, and the parameters, preset name and last
 * used folder stay as they were. Fixtures are read from the source tree.
 */
#include "PresetTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <sys/stat.h>

namespace
{
using twv::test::presetFixture;

// The tests compare whole error messages, so these must match the manager's text exactly, down to
// the full stop.
const char* const kDamaged = "this file is damaged or incomplete, so nothing was loaded.";
const char* const kNotOurs = "this file is not a tidewend preset.";
const char* const kTooLarge = "this file is too large to be a preset.";

// Preset files go to the user's documents folder: the tests point HOME at a scratch folder before
// anything asks the framework for it, and remove the folder at the end.
struct ScratchHome : ::testing::Environment
{
    void SetUp() override
    {
        // ctest runs each case as its own process, in parallel: the folder must be made
        // atomically, or two processes take the same name and one deletes the other's files.
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile ("twv-preset-home-XXXXXX")
                           .getFullPathName()
                           .toStdString();
        // mkdtemp replaces the trailing XXXXXX in place and creates the folder, so the chosen name
        // is read back from the same string. A null result fails the assertion and returns from
        // SetUp before HOME is touched.
        ASSERT_NE (mkdtemp (pattern.data()), nullptr);
        home = juce::File (pattern);
        // The third argument 1 replaces the HOME the process inherited instead of keeping it.
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    }

    // Removes everything the run wrote, including the Documents preset folder made by saves and
    // default-folder lookups.
    void TearDown() override { home.deleteRecursively(); }

    // Static so the fixture and the tests can reach it without an environment instance; it is an
    // empty File until SetUp runs.
    static inline juce::File home;
};

// Google Test takes ownership of the environment. Environments are set up in registration order
// and torn down in reverse, so this folder outlives the shutdown-list cleanup below.
[[maybe_unused]] auto* const scratchHome = ::testing::AddGlobalTestEnvironment (new ScratchHome);

// JUCE's list of objects deleted at shutdown is a function-local static made after the test
// program's message-manager initialiser, so it is destroyed first and the initialiser's own
// destructor would walk a dead list at exit. Emptying it while everything still lives lets the
// program end cleanly.
struct EmptyShutdownList : ::testing::Environment
{
    void TearDown() override { juce::DeletedAtShutdown::deleteAll(); }
};

[[maybe_unused]] auto* const emptyShutdownList = ::testing::AddGlobalTestEnvironment (new EmptyShutdownList);

struct PresetFileTest : twv::test::PresetTest
{
    // getNonexistentChildFile picks "case", then "case2" and so on, so each fixture in a process
    // starts in an empty folder. The constructor body creates it because the member initialiser
    // only names it.
    juce::File scratch = ScratchHome::home.getChildFile ("scratch").getNonexistentChildFile ("case", {}, false);

    PresetFileTest() { scratch.createDirectory(); }
    ~PresetFileTest() override { scratch.deleteRecursively(); }

    // A refused file must fail in both the read and the load, with the same message, and leave no
    // trace on the processor or the manager.
    void expectRefused (const juce::File& file, const juce::String& message)
    {
        std::unique_ptr<juce::XmlElement> document;
        const auto read = manager.readPresetFile (file, document);
        EXPECT_FALSE (read.wasOk()) << file.getFileName();
        EXPECT_EQ (read.getErrorMessage(), message) << file.getFileName();
        // On failure the out-parameter must stay empty, never hold a half-parsed document.
        EXPECT_EQ (document, nullptr);

        const auto load = manager.loadPreset (file);
        EXPECT_EQ (load.getErrorMessage(), message) << file.getFileName();
        // 100 is the mix a fresh processor starts with, so any value applied from the file would
        // show here.
        EXPECT_FLOAT_EQ (value ("mix"), 100.0f) << "a refused file changed the settings";
        EXPECT_EQ (manager.getCurrentPresetName(), "Default");
        EXPECT_EQ (manager.getLastUsedFolder(), PresetManager::defaultPresetFolder());
    }

    // A valid preset padded with a comment to exactly the given size.
    juce::File presetOfSize (const char* name, size_t size)
    {
        const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PARAMETERS product=\"Tidewend\">"
                                 "<PARAM id=\"mix\" value=\"12.0\"/><!--";
        const std::string tail = "--></PARAMETERS>\n";
        // The comment body is padded with spaces so that head + padding + tail is exactly size
        // bytes. size must be at least head.size() + tail.size().
        auto text = head + std::string (size - head.size() - tail.size(), ' ') + tail;
        auto file = scratch.getChildFile (name);
        file.replaceWithData (text.data(), text.size());
        return file;
    }
};

TEST_F (PresetFileTest, BadFilesAreRefusedWithTheirMessage)
{
    struct Case
    {
        juce::File file;
        const char* message;
    };
    // Each case runs through expectRefused, so the read and the load are both checked against one
    // message.
    const Case cases[] = {
        { presetFixture ("good.xml"), "tidewend loads only its own presets, files ending in .twvpreset." },
        { juce::File(), "tidewend loads only its own presets, files ending in .twvpreset." },
        { presetFixture ("gone.twvpreset"), "the file is not there any more." },
        { presetFixture ("not-xml.twvpreset"), kDamaged },
        { presetFixture ("no-product.twvpreset"), kNotOurs },
        { presetFixture ("wrong-root.twvpreset"), kNotOurs },
        { presetFixture ("other-product.twvpreset"), "this is a preset for other thing, not tidewend." },
        { presetFixture ("no-known-parameter.twvpreset"), "this file holds no tidewend settings, so nothing was loaded." },
        // A document type may name another file for the parser to read; it is refused as damage.
        { presetFixture ("doctype-system.twvpreset"), kDamaged },
        { presetFixture ("doctype-entity.twvpreset"), kDamaged },
    };

    for (const auto& c : cases)
        expectRefused (c.file, c.message);
}

// Presets cut and spliced together: an XML declaration or a processing instruction inside the
// parameter list, a tag left open at the end. The framework's own XML reader never returns on
// these; each must be answered as damage at once.
TEST_F (PresetFileTest, SplicedFilesAreRefusedAsDamaged)
{
    // Each fixture is run through both the read and the load, so a reader that hangs would stall
    // this test rather than fail it.
    for (const auto* name : { "spliced-header.twvpreset", "spliced-declaration.twvpreset",
                              "spliced-instruction.twvpreset", "spliced-open-tag.twvpreset" })
        expectRefused (presetFixture (name), kDamaged);
}

TEST_F (PresetFileTest, SizeLimitIsFourMebibytes)
{
    // 4 × 1024 × 1024 = 4,194,304 bytes. A file of exactly that size reads, and one byte more is
    // refused, so the limit is inclusive.
    const auto limit = static_cast<size_t> (4 * 1024 * 1024);
    std::unique_ptr<juce::XmlElement> document;
    EXPECT_TRUE (manager.readPresetFile (presetOfSize ("Largest.twvpreset", limit), document).wasOk());
    expectRefused (presetOfSize ("Larger.twvpreset", limit + 1), kTooLarge);
}

TEST_F (PresetFileTest, OnlyRegularFilesAreRead)
{
    // A FIFO would block a plain read for ever; a device would feed it endless bytes.
    const auto fifo = scratch.getChildFile ("Pipe.twvpreset");
    // mkfifo creates a named pipe with owner read and write; 0 means it was made.
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    expectRefused (fifo, kDamaged);

    const auto linkToFifo = scratch.getChildFile ("PipeLink.twvpreset");
    // createSymbolicLink makes linkToFifo point at fifo. The refusal must follow the link to its
    // target, not judge the link itself.
    ASSERT_TRUE (fifo.createSymbolicLink (linkToFifo, true));
    expectRefused (linkToFifo, kDamaged);

    const auto linkToDevice = scratch.getChildFile ("Zero.twvpreset");
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (linkToDevice, true));
    expectRefused (linkToDevice, kDamaged);

    const auto folder = scratch.getChildFile ("Folder.twvpreset");
    ASSERT_TRUE (folder.createDirectory());
    // A folder gets the "not there" message, not the damage message.
    expectRefused (folder, "the file is not there any more.");

    // A link to a regular preset is an ordinary file.
    const auto linkToPreset = scratch.getChildFile ("Linked.twvpreset");
    ASSERT_TRUE (presetFixture ("good.twvpreset").createSymbolicLink (linkToPreset, true));
    // Loading through the link must succeed, so following links does not by itself cause a
    // refusal.
    EXPECT_TRUE (manager.loadPreset (linkToPreset).wasOk());
}

TEST_F (PresetFileTest, LoadAppliesTheFileUnderItsOwnName)
{
    // The extension is checked without regard to case, and the shown name drops it, giving "Song".
    const auto file = scratch.getChildFile ("Song.TWVPRESET");
    ASSERT_TRUE (presetFixture ("good.twvpreset").copyFileTo (file));
    // A non-default host index shows that the load resets it to -1.
    set ("currentPresetIndex", 7.0f);

    std::unique_ptr<juce::XmlElement> document;
    ASSERT_TRUE (manager.readPresetFile (file, document).wasOk());
    // This fixture has no product attribute and still reads, so a missing attribute alone does not
    // decide acceptance.
    EXPECT_FALSE (document->hasAttribute ("product"));

    ASSERT_TRUE (manager.loadPreset (file).wasOk());
    EXPECT_FLOAT_EQ (value ("mix"), 42.0f);
    EXPECT_FLOAT_EQ (value ("lengthDiv"), 3.0f);
    EXPECT_EQ (manager.getCurrentPresetName(), "Song");
    EXPECT_EQ (property ("presetName").toString(), "Song");
    EXPECT_EQ (static_cast<int> (property ("presetIndex")), -1);
    EXPECT_FLOAT_EQ (value ("currentPresetIndex"), -1.0f);
    EXPECT_EQ (manager.getCurrentFactoryPresetIndex(), -1);
    // The last used folder becomes the loaded file's parent.
    EXPECT_EQ (manager.getLastUsedFolder(), scratch);
}

TEST_F (PresetFileTest, LegacyRootKeepsTheLiveTreeRestorable)
{
    ASSERT_TRUE (manager.loadPreset (presetFixture ("legacy-params.twvpreset")).wasOk());
    EXPECT_FLOAT_EQ (value ("mix"), 33.0f);
    // After the legacy file is applied, the live tree keeps its usual PARAMETERS type.
    EXPECT_EQ (processor.apvts.state.getType().toString(), "PARAMETERS");

    // The session saved after a legacy preset must still restore.
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    // A second processor restores from the chunk, so the test checks the saved format and not the
    // first processor's memory.
    OSTidewendAudioProcessor restored;
    restored.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));
    EXPECT_FLOAT_EQ (restored.apvts.getRawParameterValue ("mix")->load(), 33.0f);
    EXPECT_FLOAT_EQ (restored.apvts.getRawParameterValue ("xfade")->load(), 25.0f);
}

TEST_F (PresetFileTest, NonFiniteValuesBecomeDefaults)
{
    // Non-default starting values: a non-finite entry that was skipped would leave 20 or 6, not
    // the default.
    set ("mix", 20.0f);
    set ("output", 6.0f);
    ASSERT_TRUE (manager.loadPreset (presetFixture ("non-finite.twvpreset")).wasOk());

    for (const auto* id : { "mix", "output", "input", "bufLevel" })
    {
        auto* parameter = processor.apvts.getParameter (id);
        EXPECT_TRUE (std::isfinite (value (id))) << id;
        // Compared in the normalised 0..1 space, where getValue and getDefaultValue both work.
        EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue()) << id;
    }
    EXPECT_FLOAT_EQ (value ("xfade"), 25.0f);
}

TEST_F (PresetFileTest, SessionPartsOfAFileAreNotApplied)
{
    ASSERT_TRUE (manager.loadPreset (presetFixture ("session-parts.twvpreset")).wasOk());
    EXPECT_FLOAT_EQ (value ("mix"), 55.0f);
    // The A/B child and the two unit properties in the file must not reach the live tree, though
    // its mix still applies.
    EXPECT_FALSE (processor.apvts.state.getChildWithName ("TWV_AB").isValid());
    EXPECT_FALSE (processor.apvts.state.hasProperty ("ostUnit"));
    EXPECT_FALSE (processor.apvts.state.hasProperty ("ostUnitLink"));
}

TEST_F (PresetFileTest, SaveAndLoadRoundTripInTheDocumentsFolder)
{
    const auto folder = PresetManager::defaultPresetFolder();
    // The default folder is built under HOME, which ScratchHome redirected.
    EXPECT_EQ (folder, ScratchHome::home.getChildFile ("Documents/Ostrel/Tidewend/Presets"));

    // Starting from factory preset 3 shows that a save clears the factory index but keeps the
    // host's currentPresetIndex at 3.
    manager.loadFactoryPreset (3);
    set ("mix", 37.0f);
    set ("lengthDiv", 5.0f);
    const auto file = folder.getChildFile ("Bright Lead.twvpreset");
    ASSERT_TRUE (manager.savePreset (file).wasOk());

    EXPECT_EQ (manager.getCurrentPresetName(), "Bright Lead");
    EXPECT_EQ (manager.getCurrentFactoryPresetIndex(), -1);
    EXPECT_EQ (static_cast<int> (property ("presetIndex")), -1);
    EXPECT_FLOAT_EQ (value ("currentPresetIndex"), 3.0f) << "a save leaves the host's preset index alone";
    EXPECT_EQ (manager.getLastUsedFolder(), folder);

    // Parsed straight from disk, so the checks cover the file format and not the manager's view of
    // it.
    const auto written = juce::XmlDocument::parse (file);
    ASSERT_NE (written, nullptr);
    EXPECT_EQ (written->getTagName(), "PARAMETERS");
    EXPECT_EQ (written->getStringAttribute ("product"), "Tidewend");
    EXPECT_EQ (written->getStringAttribute ("presetName"), "Bright Lead");
    EXPECT_EQ (written->getIntAttribute ("presetIndex"), -1);

    // Resetting mix to 100 first means the reload must be what brings back 37.
    manager.loadDefaultPreset();
    EXPECT_FLOAT_EQ (value ("mix"), 100.0f);
    EXPECT_EQ (manager.getCurrentPresetName(), "Default");

    ASSERT_TRUE (manager.loadPreset (file).wasOk());
    EXPECT_FLOAT_EQ (value ("mix"), 37.0f);
    EXPECT_FLOAT_EQ (value ("lengthDiv"), 5.0f);
    EXPECT_EQ (manager.getCurrentPresetName(), "Bright Lead");
    EXPECT_FLOAT_EQ (value ("currentPresetIndex"), -1.0f);
}

TEST_F (PresetFileTest, FailedSavesChangeNothing)
{
    const auto blocker = scratch.getChildFile ("NotAFolder");
    // A regular file where the parent folder should be makes creating that folder fail.
    ASSERT_TRUE (blocker.replaceWithText ("a file where a folder should be"));

    struct Case
    {
        juce::File file;
        juce::String message;
    };
    const Case cases[] = {
        { scratch.getChildFile ("take.xml"), "a preset file must end in .twvpreset." },
        { juce::File(), "a preset file must end in .twvpreset." },
        { blocker.getChildFile ("Inside.twvpreset"),
          "the folder " + blocker.getFullPathName() + " could not be made." },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (manager.savePreset (c.file).getErrorMessage(), c.message);
        EXPECT_EQ (manager.getCurrentPresetName(), "Default");
        EXPECT_EQ (manager.getLastUsedFolder(), PresetManager::defaultPresetFolder());
    }
}

TEST_F (PresetFileTest, SuggestedFileNamesAFreshPresetWhereNothingWasSaved)
{
    // A successful save sets the last used folder to scratch, so the suggestions below point
    // there.
    ASSERT_TRUE (manager.savePreset (scratch.getChildFile ("First.twvpreset")).wasOk());

    struct Case
    {
        const char* current;
        const char* suggested;
    };
    // "Default" (even with spaces around it), "custom" and an empty name all fall back to "My
    // Preset". A colon is dropped from a name, and a hyphen is kept.
    const Case cases[] = {
        { "  Default  ", "My Preset.twvpreset" },
        { "custom", "My Preset.twvpreset" },
        { "", "My Preset.twvpreset" },
        { "Bright: Lead", "Bright Lead.twvpreset" },
        { "Pre-Verb Vocal", "Pre-Verb Vocal.twvpreset" },
    };
    for (const auto& c : cases)
    {
        manager.setCurrentPresetName (c.current);
        EXPECT_EQ (manager.suggestedSaveFile(), scratch.getChildFile (c.suggested)) << c.current;
    }
}

TEST_F (PresetFileTest, SuggestedFileFallsBackToTheDefaultFolder)
{
    // With nothing saved, the suggestion uses the default folder, and that folder exists by the
    // time the call returns.
    EXPECT_EQ (manager.suggestedSaveFile(), PresetManager::defaultPresetFolder().getChildFile ("My Preset.twvpreset"));
    EXPECT_TRUE (PresetManager::defaultPresetFolder().isDirectory());
}

// A plain test: the function is static and needs no processor. An empty File stays empty, ".xml"
// gets ".twvpreset" appended rather than replaced, and an uppercase extension is kept as it is.
TEST (PresetExtension, IsAppendedUnlessPresent)
{
    const auto folder = juce::File ("/presets");
    EXPECT_EQ (PresetManager::withPresetExtension ({}), juce::File());
    EXPECT_EQ (PresetManager::withPresetExtension (folder.getChildFile ("take.xml")), folder.getChildFile ("take.xml.twvpreset"));
    EXPECT_EQ (PresetManager::withPresetExtension (folder.getChildFile ("Song")), folder.getChildFile ("Song.twvpreset"));
    EXPECT_EQ (PresetManager::withPresetExtension (folder.getChildFile ("Song.TWVPRESET")), folder.getChildFile ("Song.TWVPRESET"));
}

TEST_F (PresetFileTest, DisplayStateIsRecoveredFromTheTree)
{
    struct Case
    {
        const char* storedName; // null: no "presetName" in the tree
        int index;
        const char* name;
        int factoryIndex;
    };
    // The cases run in order and share one manager: the -1 case with no stored name keeps "Grain
    // Cloud" from the case before it. A stored name matching a factory preset gives its index
    // (116), while a stored name wins over a valid index (5 gives -1). -2 and 250 both fall
    // outside the factory list and reset the display to "Default".
    const Case cases[] = {
        { "Transient Flip", -1, "Transient Flip", 116 },
        { "My Own", 5, "My Own", -1 },
        { nullptr, 7, "Grain Cloud", 7 },
        { nullptr, -1, "Grain Cloud", -1 }, // keeps the name shown
        { nullptr, -2, "Default", -1 },
        { nullptr, 250, "Default", -1 },
    };
    for (const auto& c : cases)
    {
        // Removing the property leaves the index as the only input.
        if (c.storedName != nullptr)
            processor.apvts.state.setProperty ("presetName", c.storedName, nullptr);
        else
            processor.apvts.state.removeProperty ("presetName", nullptr);
        manager.restorePresetDisplayState (c.index);
        EXPECT_EQ (manager.getCurrentPresetName(), c.name) << c.index;
        EXPECT_EQ (manager.getCurrentFactoryPresetIndex(), c.factoryIndex) << c.index;
    }
}
} // namespace
