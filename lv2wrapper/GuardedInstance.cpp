/*
 * Wraps JUCE's LV2 instance so that every audio port it declares points at memory and any block
 * length runs. create reads the host's URID map and largest block length, builds JUCE's instance
 * and sizes the fallback buffers from that length. connect keeps the host's pointers and forwards
 * them at once. run passes a block straight through when it fits the buffers or every audio port
 * is connected. Otherwise runInPieces cuts the block into lengths the buffers hold, gives each
 * piece its share of events through EventPieces, and then reconnects the whole block.
 */
#include "GuardedInstance.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace twv::lv2wrapper
{
namespace
{
// Used when the host states no largest block: a size every host stays under in practice; a longer
// block still runs, in pieces.
constexpr int64_t kFallbackBlockLength = 8192;
// A host stating an absurd largest block gets this much, and longer blocks run in pieces.
constexpr int64_t kLongestPiece = 65536;

const void* findFeature (const LV2_Feature* const* features, const char* uri) noexcept
{
    // A null feature array counts as a host with no features.
    if (features == nullptr)
        return nullptr;
    for (auto* feature = features; *feature != nullptr; ++feature)
        if (std::strcmp ((*feature)->URI, uri) == 0)
            return (*feature)->data;
    return nullptr;
}

std::optional<int64_t> readInteger (const LV2_URID_Map& map, const LV2_Options_Option& option) noexcept
{
    if (option.value == nullptr)
        return std::nullopt;
    const auto is = [&] (const char* typeUri) { return option.type == map.map (map.handle, typeUri); };
    if (is (LV2_ATOM__Int) && option.size >= sizeof (int32_t))
        return *static_cast<const int32_t*> (option.value);
    if (is (LV2_ATOM__Long) && option.size >= sizeof (int64_t))
        return *static_cast<const int64_t*> (option.value);
    // Floating values truncate toward zero: 4096.7 becomes 4096.
    if (is (LV2_ATOM__Float) && option.size >= sizeof (float))
        return static_cast<int64_t> (*static_cast<const float*> (option.value));
    if (is (LV2_ATOM__Double) && option.size >= sizeof (double))
        return static_cast<int64_t> (*static_cast<const double*> (option.value));
    return std::nullopt;
}

// The host's largest block from its options (buf-size's maximum block length), within bounds.
uint32_t hostBlockLength (const LV2_URID_Map& map, const LV2_Feature* const* features) noexcept
{
    auto length = kFallbackBlockLength;
    if (const auto* options = static_cast<const LV2_Options_Option*> (findFeature (features, LV2_OPTIONS__options)))
    {
        const auto key = map.map (map.handle, LV2_BUF_SIZE__maxBlockLength);
        // The options array ends with an entry whose key is zero and whose value is null.
        for (auto* option = options; option->key != 0 || option->value != nullptr; ++option)
            if (option->key == key)
                if (const auto stated = readInteger (map, *option); stated.has_value() && *stated > 0)
                    length = *stated;
    }
    // A stated 1,000,000 becomes 65536; the result sets both buffer sizes and therefore the piece
    // length.
    return static_cast<uint32_t> (std::clamp<int64_t> (length, 1, kLongestPiece));
}
} // namespace

GuardedInstance* GuardedInstance::create (const LV2_Descriptor& inner, double sampleRate, const char* bundlePath,
                                          const LV2_Feature* const* features)
{
    // JUCE refuses a host without a URID map too; without one nothing here could be understood.
    const auto* map = static_cast<const LV2_URID_Map*> (findFeature (features, LV2_URID__map));
    if (map == nullptr)
        return nullptr;
    // JUCE gets the host's own features unchanged.
    auto* handle = inner.instantiate (&inner, sampleRate, bundlePath, features);
    if (handle == nullptr)
        return nullptr;
    try
    {
        // If building the wrapper or its buffers throws, JUCE's instance is cleaned up instead of
        // being left behind.
        return new GuardedInstance (inner, handle, hostBlockLength (*map, features),
                                    map->map (map->handle, LV2_ATOM__Sequence),
                                    map->map (map->handle, LV2_ATOM__Chunk));
    }
    catch (...)
    {
        inner.cleanup (handle);
        return nullptr;
    }
}

GuardedInstance::GuardedInstance (const LV2_Descriptor& innerIn, LV2_Handle handleIn, uint32_t pieceLengthIn,
                                  LV2_URID sequenceType, LV2_URID chunkType)
    : inner (innerIn),
      handle (handleIn),
      silence (pieceLengthIn, 0.0f),
      scratchOutput (pieceLengthIn, 0.0f),
      eventPieces (sequenceType, chunkType)
{
    // A host need not call connect_port at all for an optional port.
    forwardWholeBlock();
}

GuardedInstance::~GuardedInstance()
{
    inner.cleanup (handle);
}

LV2_Handle GuardedInstance::innerHandle (LV2_Handle guarded) noexcept
{
    // A null handle maps to null, so an instance-access feature carrying null stays null.
    return guarded == nullptr ? nullptr : static_cast<GuardedInstance*> (guarded)->handle;
}

void GuardedInstance::connect (uint32_t port, void* data) noexcept
{
    if (isAudioPort (port))
    {
        // The host's pointer is kept even when null, so a later disconnect sends the port back to
        // an own buffer.
        hostAudio[port] = static_cast<float*> (data);
        // Offset 0 because connect comes between blocks; runInPieces applies its own offsets.
        forwardAudioPort (port, 0);
        return;
    }
    // The event pointers are kept because runInPieces swaps in piece buffers and forwardWholeBlock
    // puts them back.
    if (port == kEventInputPort)
        hostEventsIn = static_cast<const LV2_Atom_Sequence*> (data);
    else if (port == kEventOutputPort)
        hostEventsOut = static_cast<LV2_Atom_Sequence*> (data);
    inner.connect_port (handle, port, data);
}

void GuardedInstance::activate() noexcept
{
    // activate and deactivate may be null in an LV2 descriptor, so they are only called when
    // present.
    if (inner.activate != nullptr)
        inner.activate (handle);
}

void GuardedInstance::deactivate() noexcept
{
    if (inner.deactivate != nullptr)
        inner.deactivate (handle);
}

bool GuardedInstance::everyAudioPortConnected() const noexcept
{
    return std::all_of (hostAudio.begin(), hostAudio.end(), [] (const float* data) { return data != nullptr; });
}

void GuardedInstance::forwardAudioPort (uint32_t port, uint32_t offset) noexcept
{
    // A connected port is offset into the host's buffer for the current piece, so at start 8192
    // JUCE sees the host pointer plus 8192. An unconnected input reads the zeroed silence buffer,
    // and an unconnected output writes into scratch.
    float* data = hostAudio[port] != nullptr ? hostAudio[port] + offset
                  : isAudioInputPort (port)  ? silence.data()
                                             : scratchOutput.data();
    inner.connect_port (handle, port, data);
}

void GuardedInstance::forwardWholeBlock() noexcept
{
    for (uint32_t port = 0; port < kAudioPorts; ++port)
        forwardAudioPort (port, 0);
    inner.connect_port (handle, kEventInputPort, const_cast<LV2_Atom_Sequence*> (hostEventsIn));
    inner.connect_port (handle, kEventOutputPort, hostEventsOut);
}

void GuardedInstance::run (uint32_t numSamples) noexcept
{
    // With every audio port connected, JUCE reads and writes the host's buffers directly, so any
    // length runs at once; only the own buffers limit the length.
    if (numSamples <= pieceLength() || everyAudioPortConnected())
        inner.run (handle, numSamples);
    else
        runInPieces (numSamples);
}

void GuardedInstance::runInPieces (uint32_t numSamples) noexcept
{
    if (hostEventsOut != nullptr)
        eventPieces.beginHostOutput (*hostEventsOut);
    for (uint32_t start = 0; start < numSamples;)
    {
        // With pieces of 8192, a 20000-sample block runs as 8192, 8192 and 3616.
        const auto length = std::min (pieceLength(), numSamples - start);
        for (uint32_t port = 0; port < kAudioPorts; ++port)
            forwardAudioPort (port, start);
        // Event frames are clamped against the whole block, not the piece.
        inner.connect_port (handle, kEventInputPort, eventPieces.inputPiece (hostEventsIn, start, length, numSamples));
        inner.connect_port (handle, kEventOutputPort, eventPieces.freshOutput());
        inner.run (handle, length);
        if (hostEventsOut != nullptr)
            eventPieces.appendOutput (*hostEventsOut, start);
        start += length;
    }
    // The host may run the next block without connecting anything again.
    forwardWholeBlock();
}
} // namespace twv::lv2wrapper
