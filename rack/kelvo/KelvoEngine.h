#pragma once

#include "core/LastResult.h"

#include <cstdint>

// The gate engine behind the rack's gate slot. It does not switch the whole
// signal: it splits off the band above an adjustable high-pass and removes that
// band while the mid level sits below the threshold, letting it back in by
// 0.95 dB for every dB above. A one-pole DC blocker follows. Double precision
// throughout so the detector's logarithm and the slow release stay clean.
namespace kelvo
{
// Tiny offset whose sign flips every sample; keeps the detector level and the
// filter states away from denormals and the logarithm away from zero.
inline constexpr double kAntiDenorm = 1e-15;
inline constexpr double kHalf = 0.5;
inline constexpr double kOne = 1.0;
inline constexpr double kTwo = 2.0;
inline constexpr double kNegTwo = -2.0;
inline constexpr double kNegOne = -1.0;
inline constexpr double kPi = 3.141592653589793;
// Detector coefficients reach 1 % (-40 dB) of a step over the given time.
inline constexpr double kPowBase = 0.01;
inline constexpr double kMsToS = 0.001;
inline constexpr double kHundred = 100.0;
inline constexpr double kTen = 10.0;
inline constexpr double kLinToDb = 8.685889638065037;   // 20 / ln(10)
inline constexpr double kDbToLin = 0.1151292546497;     // ln(10) / 20
inline constexpr double kDcPole = 0.999;
inline constexpr double kHoldSecs = 0.01;
inline constexpr double kAttackMs = 1.0;
// Ratio of the gain computer once running: (1 - 1/20) = 0.95 dB per dB.
inline constexpr double kLvlScale = 20.0;

class Engine
{
public:
    struct Params
    {
        double threshold = 0.0;   // 0..100, threshold in dB = threshold - 100
        double release = 100.0;   // ms, 10..1000
        double filter = 0.0;      // 0..100, gated band starts at 10 x filter + 1 Hz
        double depth = 100.0;     // percent of the gated band removed
        std::int32_t mode = 1;    // 1 gate, 0 pass the input unchanged
    };

    // Resets the detector, the filter and DC blocker states and the settings the
    // first sample runs on (ratio 10, threshold 0 dB, 10 ms attack, 100 ms release).
    void prepare (double newSampleRate);

    // Takes new settings; the filter coefficients follow on the next process call.
    void setParams (const Params& newParams);
    const Params& getParams() const { return params; }

    // inL/inR and outL/outR must not overlap. Nothing happens for numSamples <= 0.
    void process (const double* inL, const double* inR, double* outL, double* outR, int numSamples);

    double getLastGainDb() const { return lastGainDb; }
    double getLastGain() const { return lastGain; }
    double getLastLevel() const { return lastLevel; }
    int getHoldSamples() const { return holdSamples; }

private:
    struct HighPass
    {
        double a1 = 0.0, a2 = 0.0, a3 = 0.0;
        double m0 = kOne, m1 = kNegTwo, m2 = kNegOne;
        double ic1 = 0.0, ic2 = 0.0;

        double process (double x);
    };

    struct DcBlocker
    {
        double y = 0.0;   // last output
        double z = 0.0;   // last input

        double process (double x);
    };

    void updateFilterCoefficients();

    double lastGainDb = 0.0, lastGain = 0.0, lastLevel = 0.0;
    double sampleRate = 48000.0;
    Params params;
    bool coefficientsValid = false;
    double denormalOffset = kAntiDenorm;
    double level = 0.0;
    std::int32_t holdCounter = 0;
    std::int32_t holdSamples = 480;
    double ratio = 10.0;
    double thresholdDb = 0.0;
    double attackCoef = 0.0, releaseCoef = 0.0;
    HighPass highPassL, highPassR;
    DcBlocker dcL, dcR;
    // The level holds still through the hold and the gain sits at 0 dB below the threshold:
    // their logarithm and exponential repeat sample after sample there.
    ostrel::LastResult logOfLevel, gainOfDb;
};
} // namespace kelvo
