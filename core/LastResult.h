#pragma once

#include <cstdint>
#include <cstring>

namespace ostrel
{

// The last result of a pure function of one double, with the bits of the argument it was taken
// for. The DSP calls an expensive function through it where the argument often repeats (a held
// level, a clipped signal, a phase that stands still, a smoother that has settled): the same
// argument gives the same result, so the repeat costs no second call. Comparing bits keeps -0 and
// +0 apart and lets a NaN argument through to the function each time.
class LastResult
{
public:
    template <typename Function>
    double of (double argument, Function function)
    {
        const std::uint64_t bits = bitsOf (argument);
        if (! valid || bits != argumentBits)
        {
            result = function (argument);
            argumentBits = bits;
            valid = true;
        }
        return result;
    }

    // Whether two doubles are the same bit for bit (-0 and +0 apart, a NaN equal to its own bits).
    static bool sameBits (double a, double b) { return bitsOf (a) == bitsOf (b); }

private:
    static std::uint64_t bitsOf (double value)
    {
        std::uint64_t bits = 0;
        std::memcpy (&bits, &value, sizeof bits);
        return bits;
    }

    std::uint64_t argumentBits = 0;
    double result = 0.0;
    bool valid = false;
};

} // namespace ostrel
