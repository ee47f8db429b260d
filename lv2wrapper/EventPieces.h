#pragma once

#include "Lv2Headers.h"

#include <cstdint>
#include <vector>

namespace twv::lv2wrapper
{
// The event ports' side of running one host block as several shorter runs: each run gets the
// host's input events that fall into it, shifted to its own start, and whatever the plug-in writes
// is appended to the host's output sequence, shifted back. All storage is made up front, so the
// audio thread only copies.
class EventPieces
{
public:
    EventPieces (LV2_URID sequenceType, LV2_URID chunkType);

    // A sequence holding the host's events whose frame lies in [start, start + length) of a block
    // of blockLength frames; events outside the block count at its nearest end.
    LV2_Atom_Sequence* inputPiece (const LV2_Atom_Sequence* hostInput, int64_t start, int64_t length,
                                   int64_t blockLength) noexcept;

    // An empty output buffer for one run, its whole capacity offered as a host offers it.
    LV2_Atom_Sequence* freshOutput() noexcept;

    // Takes the host's output buffer over for a block: remembers its capacity and empties it.
    void beginHostOutput (LV2_Atom_Sequence& hostOutput) noexcept;

    // Appends the events of the last run to the host's output, `offset` frames later.
    void appendOutput (LV2_Atom_Sequence& hostOutput, int64_t offset) const noexcept;

private:
    static constexpr uint32_t kBufferBytes = 65536;

    void makeEmptySequence (LV2_Atom_Sequence& sequence) const noexcept;
    uint32_t bodyCapacity() const noexcept;

    LV2_URID sequenceType, chunkType;
    // 64-bit words keep the events 8-byte aligned, as LV2 lays them out.
    std::vector<uint64_t> inputStorage, outputStorage;
    uint32_t hostOutputCapacity = 0;
};
} // namespace twv::lv2wrapper
