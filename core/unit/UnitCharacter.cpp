/*
 * Resolves a setting's deviation for the selected unit and applies it. A bounds-checked lookup
 * finds the entry. The selected unit and row then pick a table value, or the entry's identity when
 * either is out of range. The value is added to or multiplied into the setting, and can then be
 * clamped. The output gain combines two fixed entries, converted from decibels, with the row
 * chosen per channel from the link flag.
 */
#include "UnitCharacter.h"

#include <algorithm>

#include <cmath>

namespace ostrel::unit
{
namespace
{
// Entries the output stage reads: the left/right balance and the overall trim.
// A table shorter than the balance entry gives no output deviation at all.
constexpr int kOutputBalanceEntry = 33;
// Both output entries are in decibels. The trim is read only when the table reaches it, while the
// balance is required for any output deviation.
constexpr int kOutputTrimEntry = 34;

constexpr double kDecibelsPerFactorOfTen = 20.0;

double decibelsToGain (double decibels) noexcept
{
    // 0 dB gives exactly 1 without calling pow. For example, 6 dB gives 10^0.3, about 1.995.
    return decibels == 0.0 ? 1.0 : std::pow (10.0, decibels / kDecibelsPerFactorOfTen);
}

bool isSelectable (Unit u) noexcept
{
    return u >= kFirstSelectableUnit && u <= kLastSelectableUnit;
}
} // namespace

UnitCharacter::UnitCharacter (const Table* tableToUse, Unit initialUnit, bool initialLink) noexcept
    : table (tableToUse), unit (initialUnit), link (initialLink)
{
}

bool UnitCharacter::setUnit (Unit newUnit) noexcept
{
    // Any value outside units 1 to 3, the reference unit included, becomes unit 1 before it is
    // compared with the current unit.
    const Unit selectable = isSelectable (newUnit) ? newUnit : unit1;
    if (selectable == unit.load (std::memory_order_relaxed))
        return false;
    unit.store (selectable, std::memory_order_relaxed);
    return true;
}

bool UnitCharacter::setLinked (bool shouldBeLinked) noexcept
{
    if (shouldBeLinked == link.load (std::memory_order_relaxed))
        return false;
    link.store (shouldBeLinked, std::memory_order_relaxed);
    return true;
}

const Entry* UnitCharacter::entryAt (int index) const noexcept
{
    // Returns null for a missing table, an index outside count, or missing entries. Every lookup
    // built on this then falls back to leaving the setting alone.
    if (table == nullptr || index < 0 || index >= table->count || table->entries == nullptr)
        return nullptr;
    return table->entries + index;
}

double UnitCharacter::deviation (int index, int row) const noexcept
{
    const Entry* entry = entryAt (index);
    // Without an entry its additive flag is unknown, so the multiplying identity is returned.
    if (entry == nullptr)
        return 1.0;

    const Unit u = selectedUnit();
    // The reference unit or a row outside 0 to 2 gives the entry's identity. For example, unit 2
    // on rowRight reads value[2][2].
    if (! isSelectable (u) || row < 0 || row >= kNumRows)
        return identityOf (*entry);

    return entry->value[row][u];
}

bool UnitCharacter::deviates (int index, int row) const noexcept
{
    const Entry* entry = entryAt (index);
    // An exact comparison, so a table value equal to the identity counts as no deviation.
    return entry != nullptr && deviation (index, row) != identityOf (*entry);
}

bool UnitCharacter::isAdditive (int index) const noexcept
{
    const Entry* entry = entryAt (index);
    return entry != nullptr && entry->additive != 0;
}

double UnitCharacter::apply (int index, double setting, int row) const noexcept
{
    // A setting that is not deviated comes back unchanged bit for bit. Otherwise 200 times a
    // factor of 1.01 gives 202, and 1.0 plus an offset of 0.38 gives 1.38.
    if (! deviates (index, row))
        return setting;
    const double v = deviation (index, row);
    return isAdditive (index) ? v + setting : v * setting;
}

float UnitCharacter::applyWithin (int index, float setting, float lowest, float highest) const noexcept
{
    // Reads the linked row only. The clamp applies only when the entry deviates, so an undeviated
    // setting outside lowest to highest is returned as it is.
    if (! deviates (index))
        return setting;
    return std::clamp (static_cast<float> (apply (index, setting)), lowest, highest);
}

int UnitCharacter::channelRow (int channel, int numChannels) const noexcept
{
    // Any channel other than 1 on a stereo or wider bus reads the left row.
    if (numChannels < 2 || isLinked())
        return rowLinked;
    return channel == 1 ? rowRight : rowLeft;
}

float UnitCharacter::outputGain (int channel, int numChannels) const noexcept
{
    // Gives unity for the reference unit, for no table, or for a table too short to hold the
    // balance entry.
    if (selectedUnit() == unitReference || table == nullptr || table->count <= kOutputBalanceEntry)
        return 1.0f;

    const double trim = table->count > kOutputTrimEntry ? decibelsToGain (deviation (kOutputTrimEntry)) : 1.0;
    // For example, a trim of 0.025 dB gives about 1.00288. That is multiplied by the balance gain
    // of the channel's row, which is 1 on the all-zero linked row.
    const double balance = decibelsToGain (deviation (kOutputBalanceEntry, channelRow (channel, numChannels)));
    return static_cast<float> (trim * balance);
}

} // namespace ostrel::unit
