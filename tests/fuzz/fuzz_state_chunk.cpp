// Feeds arbitrary bytes to one processor as a host state chunk. Whatever the bytes, restoring
// must not crash or hang, and the processor must still save a chunk it accepts itself.

#include "plugin/PluginProcessor.h"
#include "plugin/state/StateChunkReader.h"

#include <cstddef>
#include <cstdint>

namespace
{
// Both are never torn down: JUCE's shutdown at exit would race the other static objects' teardown.
OSTidewendAudioProcessor& processor()
{
    static auto* initialiser = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (initialiser);
    static auto* instance = new OSTidewendAudioProcessor();
    return *instance;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t kMaxChunk = 1 << 20;
    if (size > kMaxChunk)
        return 0;

    auto& p = processor();
    p.setStateInformation (data, static_cast<int> (size));

    // Whatever was applied, every parameter holds a value it can hold.
    for (auto* parameter : p.getParameters())
    {
        const auto value = parameter->getValue();
        if (! (value >= 0.0f && value <= 1.0f))
            __builtin_trap();
    }

    juce::MemoryBlock saved;
    p.getStateInformation (saved);
    if (twv::readStateChunk (saved.getData(), static_cast<int> (saved.getSize())) == nullptr)
        __builtin_trap();
    return 0;
}
