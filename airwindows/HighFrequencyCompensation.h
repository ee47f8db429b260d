#pragma once

// The treble make-up that Vibrato and ChorusEnsemble put before their delay lines: the slope of
// the input, accumulated separately on even and odd samples, each accumulator slowly drawn
// towards the other and leaking away. The interpolated reads of the lines lose treble; adding
// this back before them keeps the sound bright. Value is a double for one channel, or a pair of
// them for two channels side by side.

#include "core/StereoPair.h"

namespace ostrel::airwindows::detail
{

template <typename Value>
class BasicHighFrequencyCompensation
{
public:
    // The boost for this sample; `even` selects which accumulator leads (the shared flip).
    Value boost(Value dry, bool even)
    {
        const Value slope = previous - dry;
        Value result {};
        if (even)
        {
            evenSum = evenSum + slope;
            oddSum = oddSum - slope;
            result = evenSum;
        }
        else
        {
            oddSum = oddSum + slope;
            evenSum = evenSum - slope;
            result = oddSum;
        }
        const Value pull = ostrel::laneConstant<Value>(kPullReciprocal);
        const Value leak = ostrel::laneConstant<Value>(kLeak);
        oddSum = (oddSum - (oddSum - evenSum) * pull) / leak;
        evenSum = (evenSum - (evenSum - oddSum) * pull) / leak;
        previous = dry;
        return result;
    }

private:
    static constexpr double kPull = 256.0;
    // The pull is a power of two: dividing by it and multiplying by its reciprocal give the same
    // bits (both scale exactly, then round once), and the product does not hold up the next step.
    static constexpr double kPullReciprocal = 1.0 / kPull;
    static constexpr double kLeak = 1.0001;

    Value previous {};
    Value evenSum {};
    Value oddSum {};
};

using HighFrequencyCompensation = BasicHighFrequencyCompensation<double>;

} // namespace ostrel::airwindows::detail
