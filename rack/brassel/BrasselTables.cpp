#include "BrasselTables.h"

#include <algorithm>
#include <cmath>

namespace brassel
{
double potLaw (double position)
{
    // The clamp also turns NaN into 0 before the index is taken.
    const double p = position > 0.0 ? std::min (position, 1.0) : 0.0;
    const double x = p * (kPotLawPoints - 1);
    const int i = std::min (static_cast<int> (std::floor (x)), kPotLawPoints - 1);
    const int next = std::min (i, kPotLawPoints - 2) + 1;
    return kPotLaw[i] + (kPotLaw[next] - kPotLaw[i]) * (x - i);
}
} // namespace brassel
