/*
 * Builds the reference unit character once, as a function-local static, and returns that same
 * object on every call.
 */
#include "RackModule.h"

#include "core/unit/TidewendUnitTable.h"

namespace twv
{
const ostrel::unit::UnitCharacter& referenceUnit()
{
    static const ostrel::unit::UnitCharacter reference (&ostrel::unit::tables::Tidewend::table,
                                                        ostrel::unit::unitReference,
                                                        false);
    return reference;
}
} // namespace twv
