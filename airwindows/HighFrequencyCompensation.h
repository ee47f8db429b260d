#pragma once

// The treble make-up that Vibrato and ChorusEnsemble put before their delay lines: the slope of
// the input, accumulated separately on even and odd samples, each accumulator slowly drawn
// towards the other and leaking away. The interpolated reads of the lines lose treble; adding
// this back before them keeps the sound bright.

namespace ostrel::airwindows::detail
{

class HighFrequencyCompensation
{
public:
    // The boost for this sample; `even` selects which accumulator leads (the shared flip).
    double boost(double dry, bool even)
    {
        const double slope = previous - dry;
        double result = 0.0;
        if (even)
        {
            evenSum += slope;
            oddSum -= slope;
            result = evenSum;
        }
        else
        {
            oddSum += slope;
            evenSum -= slope;
            result = oddSum;
        }
        oddSum = (oddSum - (oddSum - evenSum) / kPull) / kLeak;
        evenSum = (evenSum - (evenSum - oddSum) / kPull) / kLeak;
        previous = dry;
        return result;
    }

private:
    static constexpr double kPull = 256.0;
    static constexpr double kLeak = 1.0001;

    double previous = 0.0;
    double evenSum = 0.0;
    double oddSum = 0.0;
};

} // namespace ostrel::airwindows::detail
