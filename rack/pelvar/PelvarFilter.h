#pragma once

#include <cstdint>

namespace pelvar
{
// One channel of the exciter: a circuit-modelled filter whose component values
// move with the amount and the tone, solved per sample in two steps, with its
// polarity inverted and a faint third- and fourth-power term added.
class Filter
{
public:
    // Sets the rate-derived constants (rates above 192 kHz use the 192 kHz ones)
    // and clears the states.
    void prepare (double sampleRate);

    // x is the driven input; amount and tone are smoothed again inside.
    double apply (double x, double amount, double tone);

private:
    double u = 0.0;   // own smoothing of the amount
    std::int64_t rate = 48000;
    double B = 0.0;
    double c1 = 0.0;
    double c2 = 0.0;
    double p = 0.0;   // own smoothing of 1 - tone
    double c3 = 0.0;
    double B2 = 0.0;
    double c4 = 0.0;
    double h0 = 0.0, h1 = 0.0;
    double l0 = 0.0, l1 = 0.0;
    double s1 = 0.0, s2 = 0.0;   // the last two values of the first solve
    double x2 = 0.0;             // the last output of the second solve
};
} // namespace pelvar
