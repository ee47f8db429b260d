#include "LumeoEngine.h"

#include "core/StereoTanh.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace lumeo
{
namespace
{

// Detector sections: a high shelf at 5 kHz, a peak at 100 x lowFreq Hz and the
// user's high-pass, all at a Butterworth-like Q.
constexpr double kSectionQ = 0.707;
constexpr double kShelfHz = 5000.0;
constexpr double kShelfBaseDb = 6.0;
constexpr double kPeakHzPerUnit = 100.0;
constexpr double kDetectorOffsetHz = 50.0;

// Saturator: w = drive x (y + 0.01 tanh(y^3) + 0.9 tanh(y^4)).
constexpr double kSaturatorDrive = 2.371373705661655;
constexpr double kCubicShare = 0.01;
constexpr double kQuarticShare = 0.9;

// The smoothers of threshold, makeup and mix are one-pole low-passes at 100 Hz.
constexpr double kSmootherSeconds = 0.01;
constexpr double kThresholdPerReduction = -0.5;
constexpr double kMakeupRangeDb = 40.0;   // across 0..100 %
constexpr double kMakeupFloorDb = -10.0;
constexpr double kPercent = 100.0;
constexpr double kPowBase = 0.01;
constexpr double kMsToS = 0.001;

// Input stage: an analog prototype mapped by the bilinear transform with K = 2 fs.
constexpr double kB0 = 4.42189239180392e-6;
constexpr double kB1 = 8.84378478360785e-6;
constexpr double kA0K4 = 1.20275473057067e-20, kA0K3 = 2.22125411838863e-15, kA0K2 = 1.57031225260495e-10,
                 kA0K1 = 6.67902279713139e-6, kA0K0 = 0.00081068027183072;
constexpr double kA1K4 = -4.81101892228267e-20, kA1K3 = -4.44250823677727e-15, kA1K1 = 1.33580455942628e-5,
                 kA1K0 = 3.24272108732288e-5;
constexpr double kA2K4 = 7.21652838342401e-20, kA2K2 = -3.14062450520989e-10, kA2K0 = 4.86408163098432e-5;

// ln 0.01, and the largest exponent a release of at least 60 ms gives.
constexpr double kLnPowBase = -4.605170185988091;
constexpr double kSeriesExponentLimit = 1.0 / (kReleaseBaseMs * kReleaseClockRate * kMsToS);

double flushTiny (double v)
{
    return std::fpclassify (v) == FP_SUBNORMAL ? 0.0 : v;
}
} // namespace

Engine::Engine()
{
    for (auto* section : { &shelf, &peak, &highPass })
        section->q = kSectionQ;
}

void Engine::InputFilter::design (double rate)
{
    using ostrel::StereoPair;
    const double K = 2.0 * rate;
    const double K2 = K * K, K3 = K2 * K, K4 = K3 * K;
    b0 = StereoPair::both (kB0 * K);
    b1 = StereoPair::both (kB1 * K);
    b3 = StereoPair::both (-kB1 * K);
    b4 = StereoPair::both (-kB0 * K);
    a0Inverse = StereoPair::both (1.0 / (kA0K4 * K4 + kA0K3 * K3 + kA0K2 * K2 + kA0K1 * K + kA0K0));
    a1 = StereoPair::both (kA1K4 * K4 + kA1K3 * K3 + kA1K1 * K + kA1K0);
    a2 = StereoPair::both (kA2K4 * K4 + kA2K2 * K2 + kA2K0);
    a3 = StereoPair::both (kA1K4 * K4 - kA1K3 * K3 - kA1K1 * K + kA1K0);
    a4 = StereoPair::both (kA0K4 * K4 - kA0K3 * K3 + kA0K2 * K2 - kA0K1 * K + kA0K0);
}

ostrel::StereoPair Engine::InputFilter::process (ostrel::StereoPair in)
{
    // The newest output enters last and the scale is a product, so one output waits on the
    // previous one for only three steps; the order and the reciprocal move the result by a few
    // double rounding steps at most, far below what the single-precision output resolves.
    const auto older = b0 * in + b1 * x[0] + b3 * x[2] + b4 * x[3] - a4 * y[3] - a3 * y[2] - a2 * y[1];
    const auto out = (older - a1 * y[0]) * a0Inverse;
    x[3] = x[2];
    x[2] = x[1];
    x[1] = x[0];
    x[0] = in;
    y[3] = y[2];
    y[2] = y[1];
    y[1] = y[0];
    y[0] = out;
    return out;
}

void Engine::InputFilter::clear()
{
    std::fill (std::begin (x), std::end (x), ostrel::StereoPair());
    std::fill (std::begin (y), std::end (y), ostrel::StereoPair());
}

void Engine::setKnee (double newKnee)
{
    knee = newKnee;
    kneeLow = threshold - knee / 2.0;
    kneeHigh = threshold + knee / 2.0;
}

void Engine::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    for (auto* section : { &shelf, &peak, &highPass })
        section->clearState();
    input.clear();
    level = 0.0;
    holdCounter = holdSamples = 0;
    threshold = knee = kneeLow = kneeHigh = 0.0;
    thresholdState = makeupState = mixState = 0.0;
    lastLeft = lastRight = 0.0;
    kneeFactor = 0.0;
    denormalOffset = kAntiDenorm;
    ratio = lastRatio = kHardRatio;
    slope = kStartSlope;
    forceLimit = 0;
    attackCoef = kStartAttackCoef;
    releaseCoef = kStartReleaseCoef;
    releasePending = false;
}

void Engine::stop()
{
    thresholdState = kThresholdPerReduction * reduction;
    makeupState = makeup;
    mixState = mix / kPercent;
    attackCoef = kStopAttackCoef;
    releaseCoef = kStopReleaseCoef;
    releasePending = false;
    level = 0.0;
    holdCounter = holdSamples = 0;
    threshold = 0.0;
    kneeFactor = 0.0;
    ratio = lastRatio = kStopRatio;
    knee = -0.0;
    kneeLow = kneeHigh = 0.0;
    slope = kStartSlope;
    forceLimit = 0;
}

double Engine::releaseMsFor (double previousLeft, double previousRight)
{
    const double a = std::abs (previousLeft);
    const double b = std::abs (previousRight);
    if (a == 0.0 && b == 0.0)
        return kSilentReleaseMs;
    // Mono gives 5000 ms, one silent channel 9940 ms, exact anti-phase never
    // releases (infinite time, coefficient 1).
    return kReleaseBaseMs + kReleaseSpreadMs * std::max (a, b) / (std::abs (previousLeft + previousRight) / 2.0);
}

void Engine::processBlock (const float* inL, const float* inR, float* outL, float* outR, int numSamples)
{
    if (numSamples <= 0)
        return;

    forceLimit = 0;

    highPass.type = Biquad::highPass;
    highPass.frequency = (detectorFreq + kDetectorOffsetHz) / sampleRate;
    highPass.q = kSectionQ;
    highPass.gainDb = 0.0;
    highPass.calc();
    peak.type = Biquad::peak;
    peak.frequency = kPeakHzPerUnit * lowFreq / sampleRate;
    peak.q = kSectionQ;
    peak.gainDb = lowGain;
    peak.calc();
    shelf.type = Biquad::highShelf;
    shelf.frequency = kShelfHz / sampleRate;
    shelf.q = kSectionQ;
    shelf.gainDb = kShelfBaseDb - highCut;
    shelf.calc();

    input.design (sampleRate);

    const double f = std::exp (-2.0 * kPi / (kSmootherSeconds * sampleRate));
    const double requestedRatio = softRatio == 0 ? kHardRatio : kSoftRatio;
    const double thresholdTarget = kThresholdPerReduction * reduction;
    const double mixTarget = mix / kPercent;

    double previousL = lastLeft, previousR = lastRight;
    // The smoother's factor and target may have changed since the last block.
    mixStagesValid = false;

    for (int batchStart = 0; batchStart < numSamples; batchStart += kBatchLength)
    {
        const int batchLength = std::min (kBatchLength, numSamples - batchStart);
        saturateBatch (inL + batchStart, inR + batchStart, batchLength, previousL, previousR);
        for (int j = batchStart; j < batchStart + batchLength; ++j)
        {
            const double o = batchOffsets[j - batchStart];
            const double dryL = inL[j];
            const double dryR = inR[j];
            const double wL = batchSaturated[j - batchStart].left();
            const double wR = batchSaturated[j - batchStart].right();

            double key = static_cast<float> ((wL + wR) / 2.0);
            key = shelf.process (key);
            key = peak.process (key);
            key = highPass.process (key);
            const double d = std::abs (key);

            if (d > level)
            {
                level = d + (level - d) * attackCoef;
                holdCounter = 0;
            }
            else if (holdCounter < holdSamples)
            {
                ++holdCounter;
            }
            else
            {
                settleReleaseCoef();
                level = d + (level - d) * releaseCoef;
            }
            if (! std::isfinite (level))
                level = 0.0;

            slope = forceLimit != 0 ? 1.0 : 1.0 - 1.0 / ratio;
            double gainDb;
            if (isBelowKnee (level) && slope > 0.0)
            {
                // What the gain computer below gives any level under the threshold and the knee.
                gainDb = 0.0;
            }
            else
            {
                const double levelDb = std::log (std::abs (level)) * kLinToDb;
                if (knee > 0.0 && levelDb > kneeLow && levelDb < kneeHigh)
                {
                    const double over = levelDb - kneeLow;
                    gainDb = -slope * over * over / (2.0 * knee);
                }
                else
                {
                    gainDb = std::min (0.0, (threshold - levelDb) * slope);
                }
            }
            lastGainDb = gainDb;
            const double gain = gainOfExponent.of (kDbToLin * gainDb, [] (double e) { return std::exp (e); });

            // The next release follows the saturated pair before this sample (worked out with the
            // batch); it takes over when a release needs it, or at the end of the block.
            pendingReleaseCoef = batchReleaseCoefs[j - batchStart];
            releasePending = true;

            if (requestedRatio != lastRatio)
            {
                lastRatio = ratio = requestedRatio;
                setKnee (-threshold * kneeFactor);
            }

            thresholdState = thresholdState * f + thresholdTarget * (1.0 - f);
            if (thresholdState != threshold)
            {
                thresholdState = thresholdState * f + thresholdTarget * (1.0 - f);
                threshold = thresholdState;
                setKnee (-threshold * kneeFactor);
            }
            if (kneeFactor != kKneeFactor)
            {
                kneeFactor = kKneeFactor;
                setKnee (-kKneeFactor * threshold);
            }

            if (! mixStagesValid || ! ostrel::LastResult::sameBits (mixState, mixStagesFrom))
            {
                mixStagesFrom = mixState;
                mixStagesValid = true;
                mixStages[0] = mixState * f + mixTarget * (1.0 - f);
                mixStages[1] = mixStages[0] * f + mixTarget * (1.0 - f);
                mixStages[2] = mixStages[1] * f + mixTarget * (1.0 - f);
                mixStages[3] = mixStages[2] * f + mixTarget * (1.0 - f);
            }
            const double a1 = mixStages[0];
            const double a2 = mixStages[1];
            const double a3 = mixStages[2];
            const double a4 = mixStages[3];
            mixState = a4;
            makeupState = makeupState * f + makeup * (1.0 - f);
            const double makeupGain = makeupOfState.of (makeupState, [] (double state) {
                return std::pow (10.0, (state / kPercent * kMakeupRangeDb + kMakeupFloorDb) / 20.0);
            });

            // The two channels blend through different stages of the mix smoother;
            // settled, both are the saturated, compressed signal with the makeup.
            outL[j] = static_cast<float> (a1 * wL * gain * makeupGain + (1.0 - a2) * dryL + o);
            outR[j] = static_cast<float> ((1.0 - a4) * dryR + wR * gain * makeupGain * a3 + o);

            thresholdState = flushTiny (thresholdState);
            makeupState = flushTiny (makeupState);
            mixState = flushTiny (mixState);

            attackCoef = kRunningAttackCoef;
            holdSamples = 0;
            previousL = wL;
            previousR = wR;
        }
    }

    lastLeft = previousL;
    lastRight = previousR;
    settleReleaseCoef();
}

void Engine::saturateBatch (const float* inL, const float* inR, int batchLength, double previousL, double previousR)
{
    // The input stage and the saturator hear nothing of the detector, so a batch of them runs
    // ahead of it: the input stage's recursion alone is serial, and the saturator's curves for
    // many samples then run side by side.
    using ostrel::StereoPair;
    for (int j = 0; j < batchLength; ++j)
    {
        const double o = denormalOffset;
        denormalOffset = -o;
        batchOffsets[j] = o;
        batchSaturated[j] = input.process (StereoPair (inL[j], inR[j]) - StereoPair::both (o));
    }

    const StereoPair drive = StereoPair::both (kSaturatorDrive);
    const StereoPair cubicShare = StereoPair::both (kCubicShare);
    const StereoPair quarticShare = StereoPair::both (kQuarticShare);
    for (int j = 0; j < batchLength; ++j)
    {
        const StereoPair y = batchSaturated[j];
        const StereoPair cube = y * y * y;
        const StereoPair fourth = cube * y;
        batchSaturated[j] = drive * (y + cubicShare * ostrel::stereoTanh (cube) + quarticShare * ostrel::stereoTanh (fourth));
    }

    // The release each sample would owe the next: it follows the saturated pair before it.
    for (int j = 0; j < batchLength; ++j)
    {
        batchReleaseCoefs[j] = releaseCoefFor (1.0 / (releaseMsFor (previousL, previousR) * kReleaseClockRate * kMsToS));
        previousL = batchSaturated[j].left();
        previousR = batchSaturated[j].right();
    }
}

double Engine::releaseCoefFor (double exponent)
{
    // 0.01^e = e^(e ln 0.01). The release is never shorter than 60 ms, which holds e ln 0.01
    // within 0.0018, where the series to the fifth power leaves out less than 1e-19 of the value:
    // the coefficient comes out as the library's power gives it to the last bit or two of a
    // double, at a fraction of the cost. Anything else (a NaN, say) goes to the library.
    if (! (exponent >= 0.0 && exponent <= kSeriesExponentLimit))
        return std::pow (kPowBase, exponent);
    const double z = exponent * kLnPowBase;
    return 1.0 + z * (1.0 + z * (1.0 / 2.0 + z * (1.0 / 6.0 + z * (1.0 / 24.0 + z * (1.0 / 120.0)))));
}

void Engine::settleReleaseCoef()
{
    if (! releasePending)
        return;
    releasePending = false;
    releaseCoef = pendingReleaseCoef;
}

bool Engine::isBelowKnee (double currentLevel)
{
    // The level under which the gain computer's dB figure is surely below both the threshold
    // and the knee's start, by a margin far wider than the rounding of the logarithm. It is
    // taken only once the bound has held for a sample: a threshold still gliding would ask for
    // a new one every sample.
    const double bound = std::min (threshold, kneeLow);
    const bool steady = ostrel::LastResult::sameBits (bound, previousKneeBound);
    previousKneeBound = bound;
    if (! steady)
        return false;
    const double quietLevel = quietLevelOfBound.of (bound, [] (double b) { return std::exp ((b - kBelowKneeMarginDb) / kLinToDb); });
    return std::abs (currentLevel) < quietLevel;
}
} // namespace lumeo
