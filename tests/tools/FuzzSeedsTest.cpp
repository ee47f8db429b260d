#include "core/ParameterIds.h"
#include "plugin/PluginProcessor.h"
#include "plugin/presets/FactoryPresetData.h"
#include "plugin/presets/PresetFileReader.h"
#include "plugin/state/StateChunkReader.h"
#include "support/JuceSupport.h"

#include <gtest/gtest.h>

namespace
{
constexpr const char* kRegenerate = "regenerate the seeds: twv_fuzz_seeds tests/fuzz";

const juce::File& fuzzFolder()
{
    static const auto folder = juce::File (TWV_SOURCE_DIR).getChildFile ("tests/fuzz");
    return folder;
}

juce::Array<juce::File> savedSeeds (const juce::File& folder, const char* target)
{
    auto files = folder.getChildFile ("corpus").getChildFile (target).findChildFiles (juce::File::findFiles, false, "saved-*");
    files.sort();
    return files;
}

bool namesParameter (const juce::String& id)
{
    return id == twv::kCurrentPresetIndexId || twv::namesParameter (id.toRawUTF8());
}

struct FuzzSeeds : twv::test::JuceTest
{
};

TEST_F (FuzzSeeds, ToolWritesEverySeedAndDictionary)
{
    const juce::TemporaryFile scratch;
    ASSERT_TRUE (scratch.getFile().createDirectory());
    juce::ChildProcess tool;
    ASSERT_TRUE (tool.start (juce::StringArray { TWV_FUZZ_SEEDS_PATH, scratch.getFile().getFullPathName() }));
    const auto output = tool.readAllProcessOutput();
    ASSERT_TRUE (tool.waitForProcessToFinish (120000));
    ASSERT_EQ (tool.getExitCode(), 0u) << output;

    // What the tool writes now is what is committed: same files, and seeds the readers accept.
    for (const auto* target : { "fuzz_factory_list", "fuzz_preset_reader", "fuzz_state_chunk" })
    {
        SCOPED_TRACE (target);
        const auto written = savedSeeds (scratch.getFile(), target);
        const auto committed = savedSeeds (fuzzFolder(), target);
        ASSERT_EQ (written.size(), committed.size()) << kRegenerate;
        for (int i = 0; i < written.size(); ++i)
            EXPECT_EQ (written[i].getFileName(), committed[i].getFileName()) << kRegenerate;

        const auto dictionary = scratch.getFile().getChildFile ("dict").getChildFile (juce::String (target) + ".dict");
        EXPECT_TRUE (dictionary.existsAsFile());
        EXPECT_EQ (dictionary.loadFileAsString(),
                   fuzzFolder().getChildFile ("dict").getChildFile (dictionary.getFileName()).loadFileAsString())
            << kRegenerate;
    }
}

TEST_F (FuzzSeeds, CommittedPresetsAndChunksAreAcceptedAndComplete)
{
    OSTidewendAudioProcessor processor;
    juce::StringArray parameterIds;
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            parameterIds.add (ranged->paramID);

    const auto expectEveryParameter = [&] (const juce::XmlElement& root, const juce::File& seed)
    {
        juce::StringArray listed;
        for (auto* child : root.getChildWithTagNameIterator ("PARAM"))
            listed.add (child->getStringAttribute ("id"));
        for (const auto& id : parameterIds)
            if (! id.startsWith ("refresh")) // left out of the older-version seeds
                EXPECT_TRUE (listed.contains (id)) << seed.getFileName() << " lacks " << id << "; " << kRegenerate;
    };

    for (const auto& seed : savedSeeds (fuzzFolder(), "fuzz_preset_reader"))
    {
        std::unique_ptr<juce::XmlElement> document;
        const auto result = twv::PresetFileReader::read (seed, "PARAMETERS", namesParameter, document);
        ASSERT_TRUE (result.wasOk()) << seed.getFileName() << ": " << result.getErrorMessage();
        expectEveryParameter (*document, seed);
    }

    for (const auto& seed : savedSeeds (fuzzFolder(), "fuzz_state_chunk"))
    {
        juce::MemoryBlock chunk;
        ASSERT_TRUE (seed.loadFileAsData (chunk));
        const auto xml = twv::readStateChunk (chunk.getData(), static_cast<int> (chunk.getSize()));
        ASSERT_NE (xml, nullptr) << seed.getFileName();
        EXPECT_TRUE (xml->hasTagName ("PARAMETERS")) << seed.getFileName();
        expectEveryParameter (*xml, seed);
    }

    for (const auto& seed : savedSeeds (fuzzFolder(), "fuzz_factory_list"))
    {
        const auto book = FactoryPresetData::parse (seed.loadFileAsString());
        EXPECT_FALSE (book.categories.isEmpty()) << seed.getFileName();
    }
}
} // namespace
