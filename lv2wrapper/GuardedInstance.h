#pragma once

#include "EventPieces.h"
#include "Lv2Headers.h"
#include "PortLayout.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace twv::lv2wrapper
{
// One plug-in instance as the host sees it: JUCE's instance inside, with every audio port the host
// leaves unconnected (the sidechain is optional, and hosts leave it off) connected to a buffer of
// our own: silence for an input, a scratch buffer for an output. JUCE's wrapper reads and writes
// every audio port it declares, so it never sees a null pointer. The host's own pointers are kept,
// and every connect_port is forwarded at once, so a port connected or disconnected between blocks
// takes effect on the next block. The buffers hold the host's largest block; a longer block is
// run in pieces that fit.
class GuardedInstance
{
public:
    // JUCE's instance for the host's features, wrapped; null when JUCE refuses the host.
    static GuardedInstance* create (const LV2_Descriptor& inner, double sampleRate, const char* bundlePath,
                                    const LV2_Feature* const* features);
    ~GuardedInstance();

    GuardedInstance (const GuardedInstance&) = delete;
    GuardedInstance& operator= (const GuardedInstance&) = delete;

    // JUCE's own handle, for the interfaces that hand the host's handle back to JUCE (state, UI).
    static LV2_Handle innerHandle (LV2_Handle guarded) noexcept;

    void connect (uint32_t port, void* data) noexcept;
    void activate() noexcept;
    void deactivate() noexcept;
    void run (uint32_t numSamples) noexcept;

    // Samples the own buffers hold: the longest block run in one piece with a port unconnected.
    uint32_t pieceLength() const noexcept { return static_cast<uint32_t> (silence.size()); }

private:
    GuardedInstance (const LV2_Descriptor& inner, LV2_Handle handle, uint32_t pieceLength,
                     LV2_URID sequenceType, LV2_URID chunkType);

    bool everyAudioPortConnected() const noexcept;
    void forwardAudioPort (uint32_t port, uint32_t offset) noexcept;
    void forwardWholeBlock() noexcept;
    void runInPieces (uint32_t numSamples) noexcept;

    const LV2_Descriptor& inner;
    LV2_Handle handle;
    std::array<float*, kAudioPorts> hostAudio {};
    const LV2_Atom_Sequence* hostEventsIn = nullptr;
    LV2_Atom_Sequence* hostEventsOut = nullptr;
    std::vector<float> silence, scratchOutput;
    EventPieces eventPieces;
};
} // namespace twv::lv2wrapper
