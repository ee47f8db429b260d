/*
 * Computes the true-peak interpolator's coefficients from one Kaiser-windowed sinc prototype,
 * along with the Bessel function the window needs. designPolyphase samples that prototype at k * L
 * - p, so phase p takes every L-th coefficient, starting p samples in.
 */
#include "rack/plintor/Polyphase.h"

#include "rack/plintor/PlintorMath.h"

#include <algorithm>
#include <cmath>

namespace plintor
{
namespace
{
// Kaiser's rule for 72 dB of stop-band attenuation: the transition width that order 32 * L
// buys, and the window shape that goes with it.
constexpr double kKaiserWidthFactor = 0.2188183807439825;
constexpr double kKaiserWidthScale = 64.05;
constexpr double kKaiserBeta = 6.97566;
// The band the interpolator keeps: audio up to 20 kHz.
constexpr double kAudioTopHz = 20000.0;
constexpr double kSincLimit = 1e-14;

double sinc (double theta)
{
    // Near zero, sin(theta) / theta would divide by zero, so the limit 1 is returned.
    return std::abs (theta) <= kSincLimit ? 1.0 : std::sin (theta) / theta;
}
} // namespace

double besselI0 (double z)
{
    constexpr int kLastTerm = 126;
    constexpr double kNegligible = 1e-18;
    double sum = 1.0;
    double term = 1.0;
    // Each pass multiplies the term by (z / j)^2 with j = 2m, which turns (z/2)^(2m-2) /
    // ((m-1)!)^2 into the next power-series term; the loop stops once a term adds under 1e-18 of
    // the sum, or after 63 terms.
    for (int j = 2; j <= kLastTerm; j += 2)
    {
        const double ratio = z / j;
        term *= ratio * ratio;
        sum += term;
        if (term < kNegligible * sum)
            break;
    }
    return sum;
}

void designPolyphase (double fs, int L, std::vector<float>& out)
{
    const int order = (kPolyphaseTaps - 1) * L;
    const double halfWidth = (kKaiserWidthFactor / order) * kKaiserWidthScale;
    const double upRate = L * fs;
    // At 48 kHz with L = 8: order 256, halfWidth 0.0547 and upRate 384000. The bounds are 0.3380,
    // 0.3820 and 0.4034, so cutoff = max(0.3380, min(0.3820, 0.4034)) = 0.3820.
    const double cutoff = std::max (kPi / L - halfWidth,
                                    std::min (kTwoPi * kAudioTopHz / upRate + halfWidth,
                                              kTwoPi * (fs - kAudioTopHz) / upRate - halfWidth));
    const double windowNorm = besselI0 (kKaiserBeta);

    auto prototype = [&] (int n) -> double {
        // For p > 0, tap 0 falls at a negative index, so that phase's first weight is 0.
        if (n < 0 || n > order)
            return 0.0;
        const double position = 2.0 * n / order - 1.0;
        const double window = besselI0 (kKaiserBeta * std::sqrt (std::max (0.0, 1.0 - position * position))) / windowNorm;
        // The factor L is needed because each phase keeps only every L-th coefficient of the
        // prototype.
        return sinc ((n - kPolyphaseCentre * L) * cutoff) * (cutoff / kPi) * window * L;
    };

    out.assign (static_cast<std::size_t> (L * kPolyphaseTaps), 0.0f);
    for (int p = 0; p < L; ++p)
        for (int k = 0; k < kPolyphaseTaps; ++k)
            out[static_cast<std::size_t> (p * kPolyphaseTaps + k)] = static_cast<float> (prototype (k * L - p));
}
} // namespace plintor
