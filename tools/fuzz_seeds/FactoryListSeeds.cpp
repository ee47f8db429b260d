#include "SeedWriters.h"


#include <BinaryData.h>

namespace twv::seeds
{
namespace
{
constexpr const char* kFactoryListTarget = "fuzz_factory_list";
constexpr int kShortListLength = 3;

juce::MemoryBlock jsonBytes (const juce::var& list)
{
    const auto text = juce::JSON::toString (list, true);
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

// The shipped list with its presets replaced.
juce::var withPresets (const juce::var& shipped, const juce::Array<juce::var>& presets)
{
    auto* object = new juce::DynamicObject();
    for (const auto& property : shipped.getDynamicObject()->getProperties())
        object->setProperty (property.name, property.value);
    object->setProperty ("count", presets.size());
    object->setProperty ("presets", presets);
    return juce::var (object);
}

// One preset whose values each take a path the converter must refuse or bound: a text where a
// number belongs, a number for a switch, a division that does not exist, values out of range,
// an id that names no parameter, a list where a value belongs.
juce::var oddValuesPreset()
{
    auto* params = new juce::DynamicObject();
    params->setProperty ("mix", "forty");
    params->setProperty ("rdlyOn", 3);
    params->setProperty ("lengthDiv", "1/7");
    params->setProperty ("xfade", 1.0e9);
    params->setProperty ("output", -1.0e9);
    params->setProperty ("noSuchParameter", 1);
    params->setProperty ("rvbDecay", juce::Array<juce::var> { 1, 2 });
    auto* preset = new juce::DynamicObject();
    preset->setProperty ("name", "Odd Values");
    preset->setProperty ("category", "Essentials");
    preset->setProperty ("params", juce::var (params));
    return juce::var (preset);
}
} // namespace

void writeFactoryLists (const juce::File& fuzzFolder)
{
    const auto folder = freshCorpusFolder (fuzzFolder, kFactoryListTarget);

    int size = 0;
    const auto* data = BinaryData::getNamedResource ("factory_json", size);
    if (data == nullptr)
        throw std::runtime_error ("the program carries no factory list");
    writeFile (folder.getChildFile ("saved-shipped.json"), juce::MemoryBlock (data, static_cast<size_t> (size)));

    const auto shipped = juce::JSON::parse (juce::String::fromUTF8 (data, size));
    const auto* presets = shipped["presets"].getArray();

    juce::Array<juce::var> first;
    for (int i = 0; i < juce::jmin (kShortListLength, presets->size()); ++i)
        first.add (presets->getReference (i));
    writeFile (folder.getChildFile ("saved-first-three.json"), jsonBytes (withPresets (shipped, first)));

    juce::Array<juce::var> onePerCategory;
    juce::StringArray seen;
    for (const auto& preset : *presets)
        if (seen.addIfNotAlreadyThere (preset["category"].toString()))
            onePerCategory.add (preset);
    writeFile (folder.getChildFile ("saved-one-per-category.json"), jsonBytes (withPresets (shipped, onePerCategory)));

    writeFile (folder.getChildFile ("saved-odd-values.json"), jsonBytes (withPresets (shipped, { oddValuesPreset() })));
    writeFile (folder.getChildFile ("saved-no-presets.json"), jsonBytes (withPresets (shipped, {})));
}
} // namespace twv::seeds
