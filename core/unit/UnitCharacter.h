#pragma once

#include <atomic>
#include <cstdint>

namespace ostrel::unit
{

// The three hardware units the product models, plus the reference unit 0 that
// stands for "no deviation" and that the user cannot select.
enum Unit : std::int32_t
{
    unitReference = 0,
    unit1 = 1,
    unit2 = 2,
    unit3 = 3
};

constexpr int kNumUnits = 4;          // columns of an entry: the reference unit and units 1 to 3
constexpr int kFirstSelectableUnit = unit1;
constexpr int kLastSelectableUnit = unit3;

// Rows of an entry: the linked value and the per-channel values used when the
// character is unlinked on a stereo bus.
enum Row : int
{
    rowLinked = 0,
    rowLeft = 1,
    rowRight = 2
};

constexpr int kNumRows = 3;

// One setting that each unit deviates a little.
struct Entry
{
    const char* role;    // name of the setting, unique in the table
    const char* kind;    // category of the setting
    const char* source;  // "library/model" it deviates; empty when it belongs to no engine
    const char* label;   // the control's label in that engine
    std::int32_t additive;  // 1: the deviation is added; 0: the setting is multiplied by it
    double value[kNumRows][kNumUnits];  // column 0 always holds the identity
};

struct Table
{
    const char* product;
    const Entry* entries;
    std::int32_t count;
    const char* const* noiseRoles;  // roles whose noise generators are seeded per unit
    std::int32_t noiseRoleCount;
    bool linkDefault;  // link state when a session stores none
};

// The identity of an entry: what a setting is combined with to leave it alone.
inline double identityOf (const Entry& entry) noexcept { return entry.additive != 0 ? 0.0 : 1.0; }

// The selected unit and link flag together with the table they index.
// `unit` and `link` are written on the message thread and read on the audio
// thread every block, so they are relaxed atomics: a reader sees either the old
// or the new value and a change takes effect from the next block.
struct UnitCharacter
{
    const Table* table;
    std::atomic<Unit> unit;
    std::atomic<bool> link;

    UnitCharacter (const Table* tableToUse, Unit initialUnit, bool initialLink) noexcept;

    Unit selectedUnit() const noexcept { return unit.load (std::memory_order_relaxed); }
    bool isLinked() const noexcept { return link.load (std::memory_order_relaxed); }

    // Selects a unit; anything outside 1 to 3 (the reference unit included)
    // selects unit 1, since the user can only ever pick one of the three.
    // Returns true when the selection changed, so the owner knows to tell the host.
    bool setUnit (Unit newUnit) noexcept;

    // Returns true when the link flag changed.
    bool setLinked (bool shouldBeLinked) noexcept;

    // The deviation of entry `index` in `row` for the selected unit: the table's
    // value for units 1 to 3, the identity for any other unit; the identity of a
    // multiplying entry (1) when the table has no such entry.
    double deviation (int index, int row = rowLinked) const noexcept;

    // True when entry `index` deviates its setting at all (its deviation differs
    // from the identity); consumers skip their clamps otherwise.
    bool deviates (int index, int row = rowLinked) const noexcept;

    // True when entry `index` exists and adds its deviation.
    bool isAdditive (int index) const noexcept;

    // `setting` with the deviation of entry `index` applied (added or multiplied);
    // `setting` unchanged when the entry does not deviate it.
    double apply (int index, double setting, int row = rowLinked) const noexcept;

    // A single-precision setting deviated by entry `index` and held within lowest to
    // highest; unchanged, and not held, when the entry does not deviate it.
    float applyWithin (int index, float setting, float lowest, float highest) const noexcept;

    // The row a per-channel consumer reads for `channel` (0 left, 1 right):
    // the linked row on a mono bus or when linked, else the channel's own row.
    int channelRow (int channel, int numChannels) const noexcept;

    // The unit's linear output gain for a channel of an output with
    // `numChannels` channels: the trim entry times the left/right balance entry.
    float outputGain (int channel, int numChannels) const noexcept;

private:
    const Entry* entryAt (int index) const noexcept;
};

} // namespace ostrel::unit
