/*
 * Copies LV2 atom events between the host's block-wide sequences and two fixed 64 KiB buffers used
 * for each shorter run. inputPiece refills the single input buffer with the host events for one
 * run's frame range. freshOutput re-arms the single output buffer before each run. appendOutput
 * copies what that run wrote into the host's output, and beginHostOutput must have measured and
 * emptied that output earlier in the block. Both buffers are reused on every call, so a piece
 * stays valid only until the next one is made.
 */
#include "EventPieces.h"

#include <algorithm>

namespace twv::lv2wrapper
{
namespace
{
LV2_Atom_Sequence* asSequence (std::vector<uint64_t>& storage) noexcept
{
    return reinterpret_cast<LV2_Atom_Sequence*> (storage.data());
}
} // namespace

EventPieces::EventPieces (LV2_URID sequenceTypeIn, LV2_URID chunkTypeIn)
    : sequenceType (sequenceTypeIn),
      chunkType (chunkTypeIn),
      inputStorage (kBufferBytes / sizeof (uint64_t)),
      outputStorage (kBufferBytes / sizeof (uint64_t))
{
}

uint32_t EventPieces::bodyCapacity() const noexcept
{
    // The buffer less the atom header: 65536 - 8 = 65528 bytes for the sequence body and its
    // events.
    return kBufferBytes - static_cast<uint32_t> (sizeof (LV2_Atom));
}

void EventPieces::makeEmptySequence (LV2_Atom_Sequence& sequence) const noexcept
{
    sequence.atom.type = sequenceType;
    // An empty sequence's size covers only its body header, so appended events start right after
    // it.
    sequence.atom.size = static_cast<uint32_t> (sizeof (LV2_Atom_Sequence_Body));
    sequence.body.unit = 0; // frames
    sequence.body.pad = 0;
}

LV2_Atom_Sequence* EventPieces::inputPiece (const LV2_Atom_Sequence* hostInput, int64_t start, int64_t length,
                                            int64_t blockLength) noexcept
{
    auto* piece = asSequence (inputStorage);
    makeEmptySequence (*piece);
    if (hostInput == nullptr || hostInput->atom.type != sequenceType)
        return piece;

    // For an empty block the last frame stays 0 rather than -1.
    const auto lastFrame = std::max<int64_t> (0, blockLength - 1);
    for (auto* event = lv2_atom_sequence_begin (&hostInput->body);
         ! lv2_atom_sequence_is_end (&hostInput->body, hostInput->atom.size, event);
         event = lv2_atom_sequence_next (event))
    {
        // An event stamped outside the block is moved to its nearest end: in a 512-frame block, an
        // event at 700 lands at 511 and goes into the run that holds frame 511.
        const auto frame = std::clamp<int64_t> (event->time.frames, 0, lastFrame);
        if (frame < start || frame >= start + length)
            continue;
        // An event that does not fit is dropped, as a host drops what does not fit a port.
        if (auto* copied = lv2_atom_sequence_append_event (piece, bodyCapacity(), event))
            copied->time.frames = frame - start;
    }
    return piece;
}

LV2_Atom_Sequence* EventPieces::freshOutput() noexcept
{
    auto* output = asSequence (outputStorage);
    // A chunk type with the full body capacity is how an LV2 host offers an output sequence; the
    // plug-in rewrites it as a sequence if it writes anything.
    output->atom.type = chunkType;
    output->atom.size = bodyCapacity();
    return output;
}

void EventPieces::beginHostOutput (LV2_Atom_Sequence& hostOutput) noexcept
{
    // The size field holds the host's offered capacity only until the sequence is emptied, so it
    // is read first.
    hostOutputCapacity = hostOutput.atom.size;
    // A buffer too small for a sequence header is left alone, and appendOutput then writes nothing
    // into it.
    if (hostOutputCapacity >= sizeof (LV2_Atom_Sequence_Body))
        makeEmptySequence (hostOutput);
}

void EventPieces::appendOutput (LV2_Atom_Sequence& hostOutput, int64_t offset) const noexcept
{
    const auto* written = reinterpret_cast<const LV2_Atom_Sequence*> (outputStorage.data());
    // A buffer still typed as a chunk means the run wrote no sequence, so there is nothing to
    // copy.
    if (written->atom.type != sequenceType || hostOutputCapacity < sizeof (LV2_Atom_Sequence_Body))
        return;
    for (auto* event = lv2_atom_sequence_begin (&written->body);
         ! lv2_atom_sequence_is_end (&written->body, written->atom.size, event);
         event = lv2_atom_sequence_next (event))
        if (auto* copied = lv2_atom_sequence_append_event (&hostOutput, hostOutputCapacity, event))
            copied->time.frames += offset;
}
} // namespace twv::lv2wrapper
