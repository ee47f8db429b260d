#pragma once

#include <cmath>

namespace twv
{

// `value` when it is a finite number, else `fallback`: settings that reach the
// echo or the hall must never be NaN or infinite, or their state is lost for good.
template <typename Value>
Value finiteOr (Value value, Value fallback) noexcept
{
    return std::isfinite (value) ? value : fallback;
}

} // namespace twv
