#pragma once

#include "core/unit/UnitCharacter.h"

#include <string>
#include <string_view>

namespace ostrel::unit
{
// The role of one per-unit instance of a noisy effect: a role that begins with one of the table's
// noise roles gets "@unit" and the unit's digit (nothing for the reference unit), so each unit has
// its own seed and its own noise; any other role comes back unchanged.
std::string unitRole (const Table& table, std::string_view role, Unit unit);
} // namespace ostrel::unit
