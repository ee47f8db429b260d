#pragma once

#include <array>

// The panel's controls that are not bound once and for all to the parameter their layout row
// names: the knobs that switch between milliseconds and a note division with their sync switch,
// and the retired controls that stay on the panel with a note saying why.
namespace twv
{
struct SyncedKnob
{
    const char* elementId;
    const char* syncId;
    const char* freeId;      // milliseconds
    const char* divisionId;  // note division
};

inline constexpr std::array<SyncedKnob, 3> kSyncedKnobs {{
    { "lengthMs", "lengthSync", "lengthMs", "lengthDiv" },
    { "refreshMs", "refreshSync", "refreshMs", "refreshDiv" },
    { "rdlyTime", "rdlySync", "rdlyTime", "rdlyDiv" },
}};

struct WaitingNote
{
    const char* elementId;
    const char* note;
};

inline constexpr std::array<WaitingNote, 4> kWaitingNotes {{
    { "duck", "Duck waits for a keyed compressor: the rack's opto leveler has no external key input, so it cannot "
              "duck against another signal." },
    { "fill", "Fill is gone: every boundary now plays a full window, so there are no gaps to fill." },
    { "rdlyPingPong", "Ping-pong is gone: the reverse delay is a tape echo with no ping-pong mode." },
    { "rvbSpill", "Spill is gone: it belonged to the old grain engine." },
}};
} // namespace twv
