/*
 * Decides the timeline's crossfade mark width and the unit and link rocker positions, keeping
 * every position inside the rocker's range.
 */
#include "editor/panel/TickRules.h"

#include <algorithm>

namespace twv::tick
{
namespace
{
constexpr int kFirstUnit = 1;
constexpr int kLastUnit = 3;
constexpr float kWindowShareLimit = 4.0f;  // the crossfade counts as at most a quarter window
constexpr float kMarkDivisor = 4.0f;

// Clamps into 0 to positionCount - 1; when positionCount is 0 or less, the outer max wins and the
// result is 0.
int held (int position, int positionCount)
{
    return std::max (0, std::min (positionCount - 1, position));
}
} // namespace

float crossfadeFraction (float windowMs, float crossfadeMs)
{
    // The negated test also sends zero, negative and NaN window lengths to the default.
    if (! (windowMs > 0.0f))
        return kDefaultCrossfadeFraction;
    // Example: a 100 ms window with a 40 ms crossfade gives min (25, 40) = 25, then 25 / 100 =
    // 0.25, then 0.25 / 4 = 0.0625.
    return std::min (windowMs / kWindowShareLimit, crossfadeMs) / windowMs / kMarkDivisor;
}

int unitRockerPosition (int unit, int positionCount)
{
    const auto target = unit >= kFirstUnit && unit <= kLastUnit ? unit - kFirstUnit : 0;
    return held (target, positionCount);
}

int unitForRockerPosition (int position)
{
    return position >= 0 && position <= kLastUnit - kFirstUnit ? position + kFirstUnit : kFirstUnit;
}

int linkRockerPosition (bool linked, int positionCount)
{
    return held (linked ? 1 : 0, positionCount);
}
} // namespace twv::tick
