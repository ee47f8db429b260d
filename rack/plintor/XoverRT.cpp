/*
 * Splits the mid signal into a zero-phase low band and a complementary high band. step() stores
 * each sample with its coefficients, and every 1300 calls block() filters the stored block
 * time-reversed into an overlap buffer. step() then runs the forward section over that finished
 * output in arrival order. Mid and side share one 3900-sample delay.
 */
#include "rack/plintor/XoverRT.h"

#include "rack/plintor/PlintorMath.h"

#include <algorithm>
#include <cmath>

namespace plintor
{
XoverCoefficients designXover (double sampleRate, float setting)
{
    constexpr double kScaleSpan = kXoverMaxHz / kXoverMinHz;
    // Example: setting 0.5 gives 20 * 1000^0.5 ≈ 632 Hz; setting 1 gives 20000 Hz, which at 32000
    // Hz sampling the next line lowers to 15960 Hz.
    const double frequency = std::min (kXoverMinHz * std::pow (kScaleSpan, static_cast<double> (setting)), kXoverMaxHz);
    const double h = std::min (frequency, kNyqFraction * sampleRate);

    const double omega = kTwoPi * h;
    // Bilinear pre-warp constant 2πh / tan(πh/fs), so the digital response matches the analogue
    // one at h.
    const double warp = omega / std::tan (kPi * h / sampleRate);
    const double omegaSq = kFourPiSq * h * h;
    const double q = kXoverQ;

    const double norm = kOne / (q * warp * warp + warp * omega + q * omegaSq);
    const double b0 = q * omegaSq * norm;
    const double a1 = 2.0 * q * (omegaSq - warp * warp) * norm;
    const double a2 = (q * warp * warp - warp * omega + q * omegaSq) * norm;

    // Lattice-ladder form: k1 and k2 come from the denominator, and the ladder taps c reproduce a
    // numerator of b0, 2·b0, b0.
    const double k1 = a1 / (1.0 + a2);
    const double k2 = a2;
    const double c2 = b0;
    const double c1 = 2.0 * b0 - b0 * a1;
    const double c0 = b0 - c1 * k1 - b0 * a2;
    return { static_cast<float> (c0), static_cast<float> (c1), static_cast<float> (k1), static_cast<float> (c2),
             static_cast<float> (k2) };
}

float XoverRT::Section::run (float in, const XoverCoefficients& c) noexcept
{
    const float c0 = c[0], c1 = c[1], k1 = c[2], c2 = c[3], k2 = c[4];
    const float f1 = in - k2 * g1;
    const float f0 = f1 - k1 * g0;
    const float out = c0 * f0 + c1 * (k1 * f0 + g0) + c2 * (g1 + k2 * f1);
    g1 = k1 * f0 + g0;
    g0 = f0;
    return out;
}

XoverRT::XoverRT()
    : input (kBlock, 0.0f),
      inputCoefficients (kBlock, XoverCoefficients {}),
      backward (kBlock, 0.0f),
      backwardCoefficients (kBlock, XoverCoefficients {}),
      overlap (2 * kBlock, 0.0f),
      midDelay (kLatency, 0.0f),
      sideDelay (kLatency, 0.0f)
{
}

void XoverRT::step (float mid, float side, const float* coefficients, float& low, float& high, float& delayedSide,
                    float* delayedMid) noexcept
{
    // Runs on the call after 1300 stores, so this sample becomes index 0 of the next block;
    // readPosition has reached 0 at the same moment.
    if (writeCount == kBlock)
        block();

    const float oldMid = midDelay[delayPosition];
    delayedSide = sideDelay[delayPosition];
    midDelay[delayPosition] = mid;
    sideDelay[delayPosition] = side;
    if (++delayPosition == kLatency)
        delayPosition = 0;
    if (delayedMid != nullptr)
        *delayedMid = oldMid;

    input[writeCount] = mid;
    std::copy (coefficients, coefficients + kXoverCoefficientCount, inputCoefficients[writeCount].begin());
    ++writeCount;

    // backward holds the block last sample first, so counting down from 1300 feeds the forward
    // section in arrival order; the first block's reads are zeros.
    --readPosition;
    low = forwardSection.run (backward[readPosition], backwardCoefficients[readPosition]);
    high = oldMid - low;
}

void XoverRT::block() noexcept
{
    // The sections alternate. active filters this block time-reversed from rest, while tail, which
    // filtered the previous block, runs on with zero input; its ringing past that block's start is
    // added to the active output stored two blocks earlier.
    Section& active = backwardSections[nextActive];
    Section& tail = backwardSections[1 - nextActive];
    active = Section {};

    for (int j = 0; j < kBlock; ++j)
    {
        const int source = kBlock - 1 - j;
        const XoverCoefficients& c = inputCoefficients[source];
        const float activeOut = active.run (input[source], c);
        const float tailOut = tail.run (0.0f, c);
        // overlap has 2 * kBlock slots, so this slot was written at the same j two blocks back.
        backward[j] = tailOut + overlap[overlapPosition];
        overlap[overlapPosition] = activeOut;
        if (++overlapPosition == 2 * kBlock)
            overlapPosition = 0;
        backwardCoefficients[j] = c;
    }

    nextActive = 1 - nextActive;
    writeCount = 0;
    readPosition = kBlock;
}
} // namespace plintor
