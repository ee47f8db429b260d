#pragma once

#include <vector>

namespace plintor
{
// Taps per phase of the true-peak interpolator; the filter is centred kPolyphaseCentre
// samples back.
constexpr int kPolyphaseTaps = 33;
constexpr int kPolyphaseCentre = 16;

// Designs the true-peak interpolator for upsampling by factor L at rate fs: a Kaiser-windowed
// sinc of order 32 * L whose pass band reaches 20 kHz where the rate allows. Fills out with
// L * 33 values, phase after phase: out[p * 33 + k] is the weight of the input sample k
// samples back for phase p.
void designPolyphase (double fs, int L, std::vector<float>& out);

// The zeroth-order modified Bessel function of the first kind, summed as a power series.
double besselI0 (double z);
} // namespace plintor
