// Feeds arbitrary bytes to the preset reader as the content of a preset file. Whatever the
// bytes, the reader must answer with a result and never crash, hang or read past its bound.

#include "core/ParameterIds.h"
#include "plugin/presets/PresetFileReader.h"

#include <cstddef>
#include <cstdint>

namespace
{
const juce::File& scratchPreset()
{
    static const juce::TemporaryFile scratch (".twvpreset");
    return scratch.getFile();
}

bool namesParameter (const juce::String& id)
{
    return id == twv::kCurrentPresetIndexId || twv::namesParameter (id.toRawUTF8());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto& file = scratchPreset();
    if (! file.replaceWithData (data, size))
        return 0;

    std::unique_ptr<juce::XmlElement> document;
    const auto result = twv::PresetFileReader::read (file, "PARAMETERS", namesParameter, document);

    // A document comes back exactly when the file was accepted, and without the product mark.
    if (result.wasOk() != (document != nullptr))
        __builtin_trap();
    if (document != nullptr && document->hasAttribute ("product"))
        __builtin_trap();
    return 0;
}
