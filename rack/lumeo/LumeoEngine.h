#pragma once

#include "core/LastResult.h"
#include "core/StereoPair.h"

#include "LumeoBiquad.h"

#include <cstdint>

// The coloured compressor behind the rack's pump slot: a fixed band-limiting
// input stage, a soft saturator, a filtered mono key into a peak detector with a
// fast attack and a stereo-dependent release, and a hard-ratio gain computer with
// a knee of 5 % of the threshold's depth.
namespace lumeo
{
// Detector coefficients the engine starts from and returns to on stop: 5 ms
// attack and 50 ms release at 44.1 kHz; once running the attack is 10 ms.
inline constexpr double kStartAttackCoef = 0.97933;
inline constexpr double kStartReleaseCoef = 0.99791;
inline constexpr double kStopAttackCoef = 0.9793314582608171;
inline constexpr double kStopReleaseCoef = 0.9979136668688285;
inline constexpr double kRunningAttackCoef = 0.9896117714845641;
inline constexpr double kAntiDenorm = 1e-15;
inline constexpr double kKneeFactor = 0.05;
inline constexpr double kHardRatio = 20.0;
inline constexpr double kSoftRatio = 2.0;
inline constexpr double kStopRatio = 4.0;
inline constexpr double kStartSlope = 0.75;
inline constexpr double kLinToDb = 8.685889638065037;
inline constexpr double kDbToLin = 0.1151292546497;
// The release law counts its milliseconds at this fixed rate, whatever the
// host's rate is: the pump's timing was voiced at 44.1 kHz.
inline constexpr double kReleaseClockRate = 44100.0;
inline constexpr double kReleaseBaseMs = 60.0;
inline constexpr double kReleaseSpreadMs = 4940.0;
// Release used when both previous saturated samples are exactly zero (the mono
// value): the law has no value there.
inline constexpr double kSilentReleaseMs = 5000.0;
// A level this many dB under the gain computer's bound is treated as below it without taking its
// logarithm: a millionth of a dB, where the logarithm's rounding is some 1e-14 dB.
inline constexpr double kBelowKneeMarginDb = 1.0e-6;

class Engine
{
public:
    Engine();

    // Settings, written by the owner before processBlock.
    double makeup = 0.0;         // percent; output gain 10^((0.4 x makeup - 10) / 20)
    double reduction = 0.0;      // 0..100; threshold target is -0.5 x reduction dB
    double mix = 0.0;            // wet share, percent
    double detectorFreq = 0.0;   // 20..500; the detector high-pass sits 50 Hz above
    double lowGain = 0.0;        // dB of the detector's low peak section
    double lowFreq = 0.0;        // the low peak section sits at 100 x lowFreq Hz
    double highCut = 0.0;        // the detector high shelf gains 6 - highCut dB
    std::int32_t softRatio = 0;  // 0: ratio 20, otherwise 2

    // Clears every state and starts the smoothers at 0, so the output fades from
    // the dry input to the processed signal.
    void prepare (double newSampleRate);

    // Makes the smoothers jump to their targets and resets the detector; filter
    // states and the input history stay.
    void stop();

    // May run in place (out == in).
    void processBlock (const float* inL, const float* inR, float* outL, float* outR, int numSamples);

    double getLevel() const { return level; }
    double getThreshold() const { return threshold; }
    double getKnee() const { return knee; }
    double getReleaseCoef() const { return releaseCoef; }
    double getLastGainDb() const { return lastGainDb; }

    // Release time in ms the detector takes from the two previous saturated samples.
    static double releaseMsFor (double previousLeft, double previousRight);
    // The release coefficient 0.01^exponent, exponent = 1 / (release ms x 44.1).
    static double releaseCoefFor (double exponent);

private:
    // Fourth-order band-limiting input stage: one design, each channel's history in its own
    // lane of the pairs.
    struct InputFilter
    {
        ostrel::StereoPair b0, b1, b3, b4;
        ostrel::StereoPair a0Inverse = ostrel::StereoPair::both (1.0), a1, a2, a3, a4;
        ostrel::StereoPair x[4] {};
        ostrel::StereoPair y[4] {};

        void design (double rate);
        ostrel::StereoPair process (ostrel::StereoPair in);
        void clear();
    };

    // Runs the input stage and the saturator over the next batchLength (at most kBatchLength)
    // samples into batchSaturated, and the denormal offsets they took into batchOffsets.
    // previousL and previousR are the saturated pair before the batch; batchReleaseCoefs gets the
    // release coefficient each sample owes the next.
    void saturateBatch (const float* inL, const float* inR, int batchLength, double previousL, double previousR);
    void setKnee (double newKnee);
    // Takes the release coefficient the last sample asked for, if it is still owed.
    void settleReleaseCoef();
    // Whether the level is surely so far below the threshold and the knee that the gain is 0 dB.
    bool isBelowKnee (double currentLevel);

    // A batch the saturator runs ahead of the detector: the rack's chunk of 32 samples at once.
    static constexpr int kBatchLength = 32;
    ostrel::StereoPair batchSaturated[kBatchLength] {};
    double batchOffsets[kBatchLength] {};
    double batchReleaseCoefs[kBatchLength] {};

    double sampleRate = 44100.0;
    Biquad shelf, peak, highPass;
    InputFilter input;
    double attackCoef = kStartAttackCoef;
    double releaseCoef = kStartReleaseCoef;
    // The gain, release and makeup curves of the last sample: a settled smoother, a signal below
    // the threshold or a mono signal asks for the same value again.
    ostrel::LastResult gainOfExponent, makeupOfState;
    // The release coefficient owed since the last sample.
    double pendingReleaseCoef = kStartReleaseCoef;
    bool releasePending = false;
    // The quiet level of the last steady threshold-and-knee bound, and the bound a sample ago.
    ostrel::LastResult quietLevelOfBound;
    double previousKneeBound = 0.0;
    // The mix smoother's four stages for the state they were worked out from; a settled
    // smoother gives the same four again.
    double mixStagesFrom = 0.0;
    bool mixStagesValid = false;
    double mixStages[4] {};
    double level = 0.0;
    std::int32_t holdCounter = 0, holdSamples = 0;
    double ratio = kStopRatio;
    double threshold = 0.0;
    double knee = 0.0;
    double kneeLow = 0.0, kneeHigh = 0.0;
    double slope = kStartSlope;
    std::int32_t forceLimit = 0;
    double thresholdState = 0.0, makeupState = 0.0, mixState = 0.0;
    double lastLeft = 0.0, lastRight = 0.0;
    double denormalOffset = kAntiDenorm;
    double kneeFactor = 0.0;
    double lastRatio = kHardRatio;
    double lastGainDb = 0.0;
};
} // namespace lumeo
