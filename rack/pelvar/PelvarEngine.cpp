/*
 * A per-sample stereo exciter. The amount is smoothed by a one-pole, turned into a drive gain, and
 * both channels run through their own filter. The result is scaled by a compensation gain and
 * mixed with the dry input at the output level. When bypassed, the input passes straight through
 * and the smoother and filters do not advance.
 */
#include "PelvarEngine.h"

#include <cmath>

namespace pelvar
{
namespace
{
constexpr double kPi = 3.141592653589793;
// The amount glides through a one-pole smoother with a 200 Hz corner.
constexpr double kSmootherSeconds = 0.005;
constexpr double kDbToLn = 0.11512925464970229;   // ln(10) / 20
constexpr double kDriveDb = 24.0;
constexpr double kCompensationDb = -8.0;
constexpr double kCompensationFactor = 1.3;

double exponential (double x)
{
    return std::exp (x);
}
} // namespace

void Engine::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    // At 48 kHz the pole is exp(−2π·200/48000) ≈ 0.9742.
    smoothPole = std::exp (-2.0 * kPi / (kSmootherSeconds * sampleRate));
    smoothGain = 1.0 - smoothPole;
    smoothed = 0.0;
    left.prepare (sampleRate);
    right.prepare (sampleRate);
    wet = level = 1.0;
}

void Engine::processSample (double inLeft, double inRight, double& outLeft, double& outRight)
{
    if (bypass)
    {
        outLeft = inLeft;
        outRight = inRight;
        return;
    }

    double s = amount * smoothGain + smoothed * smoothPole;
    // Flushing subnormals keeps a decaying amount from settling in the slow denormal range.
    if (std::fpclassify (s) == FP_SUBNORMAL)
        s = 0.0;
    smoothed = s;

    // The drive is 10^(1.2·s). For example, s = 0.5 gives about 3.98, which is +12 dB.
    const double drive = driveOfAmount.of (kDriveDb * s * kDbToLn, exponential);
    const double yL = left.apply (drive * inLeft, s, tone);
    const double yR = right.apply (drive * inRight, s, tone);

    // Any mode other than 1 outputs the dry input, even though the smoother and filters have
    // already advanced this sample.
    if (mode == 1)
    {
        // At s = 0.5 the compensation is 10^(−0.2) / 1.3 / 3.98 ≈ 0.122. Combined with the drive,
        // this leaves a net gain of about 0.485.
        const double compensation = compensationOfAmount.of (kCompensationDb * s * kDbToLn, exponential) / kCompensationFactor / drive;
        outLeft = (yL * compensation * wet + inLeft * (1.0 - wet)) * level;
        outRight = (yR * compensation * wet + inRight * (1.0 - wet)) * level;
    }
    else
    {
        outLeft = inLeft;
        outRight = inRight;
    }
}
} // namespace pelvar
