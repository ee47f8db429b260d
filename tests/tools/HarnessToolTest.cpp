// The editor harness opened in its own Xvfb for each screen size: the window's first size
// follows the screen, the settings scales and a corner drag keep the proportion, and the tree it
// writes holds every placed control and the default screens.

#include "support/JuceSupport.h"

#include <gtest/gtest.h>

namespace
{
// Every run writes shot.png and shot.json into the same folder, replacing the previous run's
// files, so each check reads them straight after its own run.
struct HarnessTool : twv::test::JuceTest
{
    struct Run
    {
        int exitCode = -1;
        juce::String output;
        juce::var tree;
    };

    // Starts the harness under xvfb-run on a 24-bit screen of the given size, with -a choosing a
    // free display, and appends the extra arguments. If the process cannot start, exitCode stays
    // -1 and tree stays empty. Otherwise tree is the harness's JSON, parsed after a wait of up to
    // two minutes.
    Run run (const juce::String& screen, const juce::StringArray& extra)
    {
        const auto xvfb = juce::File ("/usr/bin/xvfb-run");
        juce::StringArray command { xvfb.getFullPathName(), "-a", "-s", "-screen 0 " + screen + "x24",
                                    TWV_HARNESS_PATH, "--out", folder.getFullPathName(), "--name", "shot",
                                    "--settle", "100" };
        command.addArray (extra);
        juce::ChildProcess process;
        Run result;
        if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return result;
        result.output = process.readAllProcessOutput();
        process.waitForProcessToFinish (120000);
        result.exitCode = static_cast<int> (process.getExitCode());
        result.tree = juce::JSON::parse (folder.getChildFile ("shot.json"));
        return result;
    }

    // Spells the tree's width and height the way the cases below do, for example 1000 x 962.
    static juce::String size (const Run& r)
    {
        return r.tree["width"].toString() + " x " + r.tree["height"].toString();
    }

    // Depth-first, each parent before its children, so into ends up holding the whole tree
    // flattened.
    static void collect (const juce::var& node, juce::Array<juce::var>& into)
    {
        into.add (node);
        if (const auto* children = node["children"].getArray())
            for (const auto& child : *children)
                collect (child, into);
    }

    // A fresh temporary path that does not exist yet, given to the harness as its output folder.
    juce::File folder = juce::File::createTempFile ("harness");
};

TEST_F (HarnessTool, OpensAtTheSizeEachScreenAllowsAndShowsTheDefaultScreens)
{
    if (! juce::File ("/usr/bin/xvfb-run").existsAsFile())
        GTEST_SKIP() << "xvfb-run is not installed";

    struct Case
    {
        const char* screen;
        const char* size;
    };
    // 1920x1080 gives the full 1000 x 962 window. 1280x800 gives 750 x 722, the same size as the
    // 0.75 scale below.
    const Case screens[] = { { "1920x1080", "1000 x 962" }, { "1280x1024", "958 x 922" },
                             { "1280x1000", "936 x 900" }, { "1280x800", "750 x 722" } };
    for (const auto& c : screens)
    {
        const auto result = run (c.screen, {});
        ASSERT_EQ (result.exitCode, 0) << result.output;
        EXPECT_EQ (size (result), juce::String (c.size)) << c.screen;
        EXPECT_TRUE (folder.getChildFile ("shot.png").getSize() > 0);
    }

    // Both sides follow the factor and keep the 962/1000 proportion to within rounding: 1.5 gives
    // 1500 x 1443.
    const Case scales[] = { { "0.75", "750 x 722" }, { "1.0", "1000 x 962" }, { "1.25", "1250 x 1202" },
                            { "1.5", "1500 x 1443" }, { "2.0", "2000 x 1924" } };
    for (const auto& c : scales)
        EXPECT_EQ (size (run ("1920x1080", { "--scale", c.screen })), juce::String (c.size)) << c.screen;

    const auto dragged = run ("1920x1080", { "--drag", "1400x1000" });
    const auto width = static_cast<double> (dragged.tree["width"]);
    const auto height = static_cast<double> (dragged.tree["height"]);
    // The drag target itself need not be met, but the height must stay 962/1000 of the width to
    // within one pixel. For example, a width of 1400 needs a height near 1346.8.
    EXPECT_NEAR (width * 962.0 / 1000.0, height, 1.0);

    const auto opened = run ("1920x1080", {});
    juce::Array<juce::var> nodes;
    collect (opened.tree, nodes);
    int placed = 0;
    juce::StringArray texts;
    for (const auto& node : nodes)
    {
        // Counts the nodes that carry twvid and gathers every text, subtext and mode string for
        // the label checks below.
        placed += node.hasProperty ("twvid") ? 1 : 0;
        for (const auto* key : { "text", "subtext", "mode" })
            if (node.hasProperty (key))
                texts.add (node[key].toString());
        if (node["componentId"].toString() == "compareA")
            EXPECT_TRUE (static_cast<bool> (node["toggle"]));
    }
    EXPECT_EQ (placed, 53);
    const auto dot = juce::String::fromUTF8 (" \xc2\xb7 ");
    for (const auto& expected : { juce::String ("1/8 d"), "sync" + dot + "live" + dot + "daw", "1/8 d" + dot + "375 ms",
                                  juce::String ("at 120 bpm"), juce::String ("every window"),
                                  juce::String ("a new buffer each window"), juce::String ("rt60 5.8 s"),
                                  juce::String ("swells in over 375 ms"), "live" + dot + "0 smp",
                                  juce::String ("the reverse arrives after the note"), juce::String ("gate"),
                                  juce::String ("default") })
        EXPECT_TRUE (texts.contains (expected)) << expected;

    folder.deleteRecursively();
}
} // namespace
