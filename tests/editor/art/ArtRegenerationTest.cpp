// The committed pictures must be what the art tool draws from today's layout tables: a table
// edit without a fresh run of the tool leaves the art out of step with the controls over it.

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace
{
// Collects the names of the plain files directly inside a folder, without going into subfolders.
// The names are sorted case-sensitively, so the committed list and the drawn list come out in the
// same order.
juce::StringArray fileNamesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
        names.add (file.getFileName());
    names.sort (false);
    return names;
}
} // namespace

TEST (ArtRegeneration, TheToolRedrawsTheCommittedPicturesByteForByte)
{
    // TWV_SOURCE_DIR is a macro, so the committed pictures are found under the source tree rather
    // than relative to the working directory.
    const juce::File committed = juce::File (TWV_SOURCE_DIR).getChildFile ("resources/pictures");
    // The temporary file only provides a unique path; the scratch folder is created at that path
    // and removed at the end.
    const juce::TemporaryFile scratchFolder;
    const auto scratch = scratchFolder.getFile();
    ASSERT_TRUE (scratch.createDirectory());

    juce::ChildProcess tool;
    // The tool's only argument is the scratch folder it draws into. Its output is read in full
    // before the exit code is checked, so a failure message shows what the tool printed.
    ASSERT_TRUE (tool.start (juce::StringArray { TWV_ART_PATH, scratch.getFullPathName() }));
    const auto output = tool.readAllProcessOutput();
    ASSERT_EQ (tool.getExitCode(), 0u) << output;

    const auto expected = fileNamesIn (committed);
    const auto drawn = fileNamesIn (scratch);
    // If the committed folder were empty, every check below would pass with nothing compared.
    EXPECT_FALSE (expected.isEmpty());
    for (const auto& name : expected)
        EXPECT_TRUE (drawn.contains (name)) << name << " is committed but the tool no longer draws it";
    for (const auto& name : drawn)
        EXPECT_TRUE (expected.contains (name)) << name << " is drawn but not committed";

    // Only names found in both lists are compared byte for byte; missing or extra names were
    // already reported above.
    juce::StringArray differing;
    for (const auto& name : expected)
        if (drawn.contains (name))
        {
            juce::MemoryBlock before, after;
            committed.getChildFile (name).loadFileAsData (before);
            scratch.getChildFile (name).loadFileAsData (after);
            if (before != after)
                differing.add (name);
        }
    EXPECT_TRUE (differing.isEmpty()) << "differ from what the tool draws: " << differing.joinIntoString (", ")
                                      << "\nremake them with: twv_art resources/pictures";
    scratch.deleteRecursively();
}
