/*
 * Runs a stereo gate that removes a high-passed band of the signal, driven by a peak detector on
 * the mid signal. prepare resets every state and sets the settings the first sample uses.
 * setParams stores new settings and marks the filter coefficients stale, and process rebuilds them
 * before its loop. Each sample has a sign-flipping offset subtracted, updates the detector, turns
 * the level into a gain and subtracts the gained high-pass band before a DC blocker.
 */
#include "KelvoEngine.h"

#include <algorithm>
#include <cmath>

namespace kelvo
{
namespace
{
// The gated band's corner is kept below Nyquist so the tangent stays finite even
// at sample rates far below what a host offers.
constexpr double kMaxCornerShareOfRate = 0.49;

// Gives the one-pole coefficient 0.01^(1 / (0.001 x rate x ms)); at 48 kHz and 1 ms that is
// 0.01^(1/48), about 0.9085.
double detectorCoefficient (double sampleRate, double milliseconds)
{
    return std::pow (kPowBase, kOne / (kMsToS * sampleRate * milliseconds));
}

int holdLength (double sampleRate)
{
    // At 48 kHz the hold is 480 samples; the cast drops any fraction.
    return static_cast<int> (sampleRate * kHoldSecs);
}

double naturalLog (double x)
{
    return std::log (x);
}

double exponential (double x)
{
    return std::exp (x);
}
} // namespace

double Engine::HighPass::process (double x)
{
    // Trapezoidal integrator step: bp and lp are this sample's band-pass and low-pass, and ic1,
    // ic2 carry the integrator states into the next sample.
    const double s = x - ic2;
    const double bp = a1 * ic1 + a2 * s;
    const double lp = ic2 + a2 * ic1 + a3 * s;
    ic1 = kTwo * bp - ic1;
    ic2 = kTwo * lp - ic2;
    // With m0 1, m1 -2 and m2 -1 this is x - 2 bp - lp, the high-pass output.
    return m0 * x + m1 * bp + m2 * lp;
}

double Engine::DcBlocker::process (double x)
{
    // y[n] = 0.999 y[n-1] + x[n] - x[n-1]: a zero at DC and a pole just inside it.
    y = y * kDcPole + x - z;
    z = x;
    return y;
}

void Engine::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    holdSamples = holdLength (sampleRate);
    level = 0.0;
    holdCounter = 0;

    // The first sample after a prepare runs on 10 ms attack and 100 ms release.
    constexpr double firstAttackMs = 10.0;
    constexpr double firstReleaseMs = 100.0;
    attackCoef = detectorCoefficient (sampleRate, firstAttackMs);
    releaseCoef = detectorCoefficient (sampleRate, firstReleaseMs);
    ratio = kTen;
    thresholdDb = 0.0;
    denormalOffset = kAntiDenorm;

    for (auto* hp : { &highPassL, &highPassR })
        hp->ic1 = hp->ic2 = 0.0;
    dcL = {};
    dcR = {};
    coefficientsValid = false;
}

void Engine::setParams (const Params& newParams)
{
    params = newParams;
    coefficientsValid = false;
}

void Engine::updateFilterCoefficients()
{
    // filter 0..100 maps to 1..1001 Hz; at a 1 kHz rate the cap is 490 Hz, so the tangent's
    // argument stays below pi/2.
    const double cornerHz = std::min (kTen * params.filter + kOne, kMaxCornerShareOfRate * sampleRate);
    const double g = std::tan (cornerHz * kPi / sampleRate);
    // Trapezoidal state-variable filter, damping 2 (Q 0.5), high-pass output.
    const double a1 = kOne / ((kTwo + g) * g + kOne);
    const double a2 = g * a1;
    const double a3 = g * a2;
    for (auto* hp : { &highPassL, &highPassR })
    {
        hp->a1 = a1;
        hp->a2 = a2;
        hp->a3 = a3;
        hp->m0 = kOne;
        hp->m1 = kNegTwo;
        hp->m2 = kNegOne;
    }
    coefficientsValid = true;
}

void Engine::process (const double* inL, const double* inR, double* outL, double* outR, int numSamples)
{
    if (numSamples <= 0)
        return;

    const double depthShare = params.depth / kHundred;
    const double newThresholdDb = params.threshold - kHundred;

    if (! coefficientsValid)
        updateFilterCoefficients();

    const double newAttack = detectorCoefficient (sampleRate, kAttackMs);
    const double newRelease = detectorCoefficient (sampleRate, params.release);
    const int newHold = holdLength (sampleRate);

    for (int j = 0; j < numSamples; ++j)
    {
        // The offset alternates between +o and -o; adding o back in the gate branch undoes it,
        // since o + xL is the input.
        const double o = denormalOffset;
        denormalOffset = -o;
        const double xL = inL[j] - o;
        const double xR = inR[j] - o;

        // Peak detector on the mid signal with a hold before the release.
        const double p = std::abs ((xL + xR) * kHalf);
        if (p > level)
        {
            holdCounter = 0;
            level = p + (level - p) * attackCoef;
        }
        else if (holdCounter < holdSamples)
        {
            ++holdCounter;
        }
        else
        {
            level = p + (level - p) * releaseCoef;
        }

        const double levelDb = logOfLevel.of (std::abs (level), naturalLog) * kLinToDb;
        // Only levels above the threshold give a cut: at ratio 20, a level 10 dB over gives 0.95 x
        // -10 = -9.5 dB, and any level below gives 0 dB, a gain of 1.
        const double gainDb = std::min (0.0, (kOne - kOne / ratio) * (thresholdDb - levelDb));
        const double gain = gainOfDb.of (kDbToLin * gainDb, exponential);
        lastGainDb = gainDb;
        lastGain = gain;
        lastLevel = level;

        const double hpL = highPassL.process (xL);
        const double hpR = highPassR.process (xR);

        double zL, zR;
        if (params.mode == 1)
        {
            // Equals xL - depthShare x gain x hpL: at depth 100 and gain 1 the whole band is
            // removed, and as the gain falls the band returns.
            zL = o + (kOne - depthShare) * xL + depthShare * (xL - gain * hpL);
            zR = o + (kOne - depthShare) * xR + depthShare * (xR - gain * hpR);
        }
        else
        {
            zL = inL[j];
            zR = inR[j];
        }

        outL[j] = dcL.process (zL);
        outR[j] = dcR.process (zR);

        // Every sample after the first of a call runs on the new settings.
        ratio = kLvlScale;
        thresholdDb = newThresholdDb;
        attackCoef = newAttack;
        releaseCoef = newRelease;
    }
    // The hold length takes effect only between calls, so one call's loop runs on a single hold.
    holdSamples = newHold;
}
} // namespace kelvo
