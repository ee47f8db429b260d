// Feeds arbitrary bytes to the factory list parser as UTF-8 text, then builds the document of
// every entry it finds, so damaged lists exercise the value conversions too.

#include "plugin/PluginProcessor.h"
#include "plugin/presets/FactoryPresetData.h"

#include <cstddef>
#include <cstdint>

namespace
{
// The documents are built against a real parameter set; one processor serves every input.
const OSTidewendAudioProcessor& processor()
{
    static const OSTidewendAudioProcessor instance;
    return instance;
}

// Keeps one input from spending the whole run on documents.
constexpr int kMaxEntriesBuilt = 16;
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), static_cast<int> (size));
    const auto book = FactoryPresetData::parse (text);

    for (const auto index : book.order)
        if (index < 0 || index >= book.entries.size())
            __builtin_trap();

    juce::StringArray problems;
    for (int i = 0; i < juce::jmin (book.entries.size(), kMaxEntriesBuilt); ++i)
        if (FactoryPresetData::stateXml (processor(), "PARAMETERS", book.entries.getReference (i), &problems) == nullptr)
            __builtin_trap();
    return 0;
}
