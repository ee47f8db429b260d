/*
 * Scans the table's noise roles in order and tags the role at the first prefix match; null or
 * empty entries are skipped, as an empty prefix would match any role.
 */
#include "UnitRole.h"

namespace ostrel::unit
{
std::string unitRole (const Table& table, std::string_view role, Unit unit)
{
    for (int i = 0; i < table.noiseRoleCount; ++i)
    {
        const char* noiseRole = table.noiseRoles != nullptr ? table.noiseRoles[i] : nullptr;
        if (noiseRole == nullptr || *noiseRole == '\0')
            continue;

        if (role.substr (0, std::string_view (noiseRole).size()) == noiseRole)
        {
            std::string result (role);
            if (unit != unitReference)
            {
                result += "@unit";
                // For unit 3 this appends "@unit3".
                result += static_cast<char> ('0' + static_cast<int> (unit));
            }
            return result;
        }
    }
    return std::string (role);
}
} // namespace ostrel::unit
