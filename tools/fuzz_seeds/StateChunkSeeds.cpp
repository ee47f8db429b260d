/*
 * Builds the host state chunk corpus from separate processors, each put into one state and saved
 * through getStateInformation, so every seed is a chunk the processor writes itself. Parameters
 * are set in their own units through set, and MIDI mappings are restored from a value tree built
 * here. The older-version seed is a current chunk unpacked to XML, stripped of newer parts and
 * packed again. Each seed uses a fresh processor, so one seed's settings never reach another.
 */
#include "SeedWriters.h"

#include "rack/RackChain.h"

namespace twv::seeds
{
namespace
{
constexpr const char* kStateChunkTarget = "fuzz_state_chunk";

void set (OSTidewendAudioProcessor& processor, const char* id, float realValue)
{
    auto* parameter = processor.apvts.getParameter (id);
    jassert (parameter != nullptr);
    // convertTo0to1 maps the value from the parameter's own range into the normalised range the
    // host call takes, so callers pass ordinary units.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
}

juce::MemoryBlock saved (OSTidewendAudioProcessor& processor)
{
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    return chunk;
}

juce::ValueTree mappingsTree()
{
    struct Mapping
    {
        int cc, channel;
        const char* param;
    };
    // Three mappings: controllers 1 and 7 on channel 1, and controller 74 on channel 16, the
    // highest MIDI channel.
    constexpr Mapping mappings[] = { { 1, 1, "mix" }, { 7, 1, "output" }, { 74, 16, "xfade" } };

    // restoreFrom is given a PARAMETERS root holding one mappings list, whose MAP children carry
    // the properties cc, ch and param.
    juce::ValueTree root ("PARAMETERS");
    juce::ValueTree list (MidiLearnManager::kMappingsTag);
    for (const auto& m : mappings)
        list.appendChild (juce::ValueTree ("MAP").setProperty ("cc", m.cc, nullptr).setProperty ("ch", m.channel, nullptr)
                              .setProperty ("param", m.param, nullptr),
                          nullptr);
    root.appendChild (list, nullptr);
    return root;
}

// What an earlier version saved: an editor-view attribute, a tail below 100 %, no refresh
// parameters, no unit attributes and no A/B session.
juce::MemoryBlock olderVersionChunk (OSTidewendAudioProcessor& processor)
{
    juce::MemoryBlock current;
    processor.getStateInformation (current);
    // The chunk is JUCE's binary wrapping of XML. getXmlFromBinary recovers the element, and
    // copyXmlToBinary below packs the edited element in the same wrapping.
    auto xml = juce::AudioProcessor::getXmlFromBinary (current.getData(), static_cast<int> (current.getSize()));
    xml->setAttribute ("twvEditorView", 1);
    xml->removeAttribute ("ostUnit");
    xml->removeAttribute ("ostUnitLink");
    xml->deleteAllChildElementsWithTagName ("TWV_AB");
    for (auto* child = xml->getFirstChildElement(); child != nullptr;)
    {
        // next is read before the child may be removed and deleted.
        auto* next = child->getNextElement();
        const auto id = child->getStringAttribute ("id");
        if (id.startsWith ("refresh"))
            xml->removeChildElement (child, true);
        else if (id == "tail")
            child->setAttribute ("value", 40.0);
        child = next;
    }
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (*xml, chunk);
    return chunk;
}
} // namespace

void writeStateChunks (const juce::File& fuzzFolder)
{
    const auto folder = freshCorpusFolder (fuzzFolder, kStateChunkTarget);

    OSTidewendAudioProcessor atDefaults;
    writeFile (folder.getChildFile ("saved-defaults.chunk"), saved (atDefaults));

    OSTidewendAudioProcessor mapped;
    mapped.midiLearn.restoreFrom (mappingsTree());
    writeFile (folder.getChildFile ("saved-midi-mappings.chunk"), saved (mapped));

    OSTidewendAudioProcessor sideB;
    // mix is set to 40 before the swap and to 80 after it, so the two sides hold different values
    // when the chunk is saved.
    set (sideB, "mix", 40.0f);
    sideB.abCompare.swap();
    set (sideB, "mix", 80.0f);
    set (sideB, "rdlyOn", 1.0f);
    set (sideB, "lengthDiv", 5.0f);
    writeFile (folder.getChildFile ("saved-b-side-live.chunk"), saved (sideB));

    OSTidewendAudioProcessor otherUnit;
    otherUnit.setUnit (ostrel::unit::unit3);
    otherUnit.setUnitLinked (true);
    // Every rack module's Mix is set to 100, so this seed combines a non-default, linked unit with
    // active modules.
    for (const auto* prefix : RackChain::prefixes())
        set (otherUnit, (juce::String (prefix) + "Mix").toRawUTF8(), 100.0f);
    writeFile (folder.getChildFile ("saved-unit3-linked-modules.chunk"), saved (otherUnit));

    OSTidewendAudioProcessor older;
    writeFile (folder.getChildFile ("saved-older-version.chunk"), olderVersionChunk (older));
}
} // namespace twv::seeds
