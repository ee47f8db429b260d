/*
 * Checks the fuzz seeds committed under tests/fuzz against the code that reads them. The seed tool
 * is run into a scratch folder, and its seed names and dictionaries must match the committed ones.
 * The committed preset, state-chunk and factory-list seeds must be accepted by their readers, and
 * the first two must list every parameter. Each update-list seed must reach the check it was made
 * for.
 */
#include "core/ParameterIds.h"
#include "plugin/PluginProcessor.h"
#include "plugin/presets/FactoryPresetData.h"
#include "plugin/presets/PresetFileReader.h"
#include "plugin/state/StateChunkReader.h"
#include "support/JuceSupport.h"
#include "update/SignedLists.h"

#include <gtest/gtest.h>

namespace
{
// Appended to every failure that a stale corpus would cause, so the message says how to bring the
// committed seeds up to date.
constexpr const char* kRegenerate = "regenerate the seeds: twv_fuzz_seeds tests/fuzz";

// Built once from the source folder given at compile time and shared by every test here.
const juce::File& fuzzFolder()
{
    static const auto folder = juce::File (TWV_SOURCE_DIR).getChildFile ("tests/fuzz");
    return folder;
}

// Only files named saved-* directly inside corpus/<target> are returned, not those in subfolders.
// Sorting puts the tool's output and the committed copies in the same order, so they can be
// compared index by index.
juce::Array<juce::File> savedSeeds (const juce::File& folder, const char* target)
{
    auto files = folder.getChildFile ("corpus").getChildFile (target).findChildFiles (juce::File::findFiles, false, "saved-*");
    files.sort();
    return files;
}

// The predicate handed to the preset reader: the current-preset index id counts as a name, along
// with every id that twv::namesParameter accepts.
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
    // The temporary file's path serves as the tool's output folder and is created here.
    ASSERT_TRUE (scratch.getFile().createDirectory());
    juce::ChildProcess tool;
    ASSERT_TRUE (tool.start (juce::StringArray { TWV_FUZZ_SEEDS_PATH, scratch.getFile().getFullPathName() }));
    const auto output = tool.readAllProcessOutput();
    ASSERT_TRUE (tool.waitForProcessToFinish (120000));
    ASSERT_EQ (tool.getExitCode(), 0u) << output;

    // What the tool writes now is what is committed: same files, and seeds the readers accept.
    for (const auto* target : { "fuzz_factory_list", "fuzz_preset_reader", "fuzz_state_chunk", "fuzz_update_manifest" })
    {
        SCOPED_TRACE (target);
        const auto written = savedSeeds (scratch.getFile(), target);
        const auto committed = savedSeeds (fuzzFolder(), target);
        // Seeds are compared by file name only; the dictionaries below are compared by their whole
        // text.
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

    // Every ranged parameter the processor has must appear as the id attribute of a PARAM child of
    // the root.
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
        // A refused seed ends the test before its document is looked at.
        const auto result = twv::PresetFileReader::read (seed, "PARAMETERS", namesParameter, document);
        ASSERT_TRUE (result.wasOk()) << seed.getFileName() << ": " << result.getErrorMessage();
        expectEveryParameter (*document, seed);
    }

    for (const auto& seed : savedSeeds (fuzzFolder(), "fuzz_state_chunk"))
    {
        juce::MemoryBlock chunk;
        ASSERT_TRUE (seed.loadFileAsData (chunk));
        // The chunk must decode to XML whose root has the same PARAMETERS tag that the preset
        // reader is given above.
        const auto xml = twv::readStateChunk (chunk.getData(), static_cast<int> (chunk.getSize()));
        ASSERT_NE (xml, nullptr) << seed.getFileName();
        EXPECT_TRUE (xml->hasTagName ("PARAMETERS")) << seed.getFileName();
        expectEveryParameter (*xml, seed);
    }

    for (const auto& seed : savedSeeds (fuzzFolder(), "fuzz_factory_list"))
    {
        // A factory-list seed only needs to parse into at least one category.
        const auto book = FactoryPresetData::parse (seed.loadFileAsString());
        EXPECT_FALSE (book.categories.isEmpty()) << seed.getFileName();
    }
}

// Each update-list seed drives the reader as far as it is meant to: the well-formed ones are
// accepted once signed, each near miss is refused, and the whole list gets through every envelope
// check to the signature (its signature is made for no key).
TEST_F (FuzzSeeds, CommittedUpdateListsReachTheirChecks)
{
    using namespace ostrel::update;
    // One key signs every case, so acceptance depends only on the seed's content.
    const test::SigningKey key;
    const auto seedBytes = [] (const char* name)
    {
        juce::MemoryBlock bytes;
        EXPECT_TRUE (fuzzFolder().getChildFile ("corpus/fuzz_update_manifest").getChildFile (name).loadFileAsData (bytes)) << name;
        return bytes;
    };

    struct Case
    {
        const char* seed;
        bool isProductsAlone;
        bool accepted;
    };
    // isProductsAlone marks seeds that hold only a products value. accepted says whether
    // openManifest must give Refusal::none.
    constexpr Case cases[] = {
        { "saved-payload-one-product.json", false, true },       { "saved-payload-several-products.json", false, true },
        { "saved-payload-no-products.json", false, true },       { "saved-products-one.json", true, true },
        { "saved-products-several.json", true, true },           { "saved-payload-installer-off-list.json", false, false },
        { "saved-payload-cut-short.json", false, false },        { "saved-products-no-platforms.json", true, false },
    };
    for (const auto& c : cases)
    {
        // A products-only seed is wrapped into a whole payload: a fixed header ending in a
        // products key, then the seed, then a closing brace. Other seeds are used as they stand.
        auto payload = c.isProductsAlone ? test::bytesOf (R"({"schema":1,"issued":"2026-12-01","allowed_hosts":["dl.ostrel.test"],"products":)")
                                         : juce::MemoryBlock();
        payload.append (seedBytes (c.seed).getData(), seedBytes (c.seed).getSize());
        if (c.isProductsAlone)
            payload.append ("}", 1);
        // The payload is signed with the test key and opened with its public key, so only the
        // payload can cause a refusal.
        const auto opened = openManifest (test::signedList (key, payload), key.publicKey);
        EXPECT_EQ (opened.refusal == Refusal::none, c.accepted) << c.seed << ": " << opened.message << "; " << kRegenerate;
    }

    const auto envelope = seedBytes ("saved-envelope.json");
    // The envelope seed is opened exactly as committed. A badSignature refusal shows that every
    // earlier envelope check let it through.
    EXPECT_EQ (openManifest (envelope.toString(), key.publicKey).refusal, Refusal::badSignature) << kRegenerate;
}
} // namespace
