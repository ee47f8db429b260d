#pragma once

#include "PelvarFilter.h"

#include "core/LastResult.h"

#include <cstdint>

// The exciter behind the rack's exciter slot: a stereo pair of circuit-modelled
// filters driven harder as the amount rises (up to +24 dB), with the level
// brought back down afterwards (by 32 dB x amount and a further 1.3).
namespace pelvar
{
// Largest amount the engine takes: the panel's 100 % divided by 1.05.
inline constexpr double kAmountScale = 0.9523809523809523;

class Engine
{
public:
    double amount = 0.0;    // amount target, 0..0.952
    double tone = 0.0;      // tone knob, 0..1
    double wet = 1.0;       // share of the processed signal
    double level = 1.0;     // output level
    std::int32_t mode = 1;  // 1 = process
    bool bypass = false;

    // Sets the smoother and the filters' rate constants and clears every state.
    void prepare (double newSampleRate);

    void processSample (double inLeft, double inRight, double& outLeft, double& outRight);

    double getSmoothedAmount() const { return smoothed; }

private:
    double sampleRate = 48000.0;
    double smoothPole = 0.0, smoothGain = 1.0;
    double smoothed = 0.0;
    // Once the amount's smoother settles, drive and compensation repeat sample after sample.
    ostrel::LastResult driveOfAmount, compensationOfAmount;
    Filter left, right;
};
} // namespace pelvar
