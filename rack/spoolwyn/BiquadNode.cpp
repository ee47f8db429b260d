/*
 * Implements a Butterworth low- or high-pass biquad: updateCoefficients computes bilinear
 * coefficients for the current type, processSamples runs both channels through transposed direct
 * form II with per-channel states z1 and z2, and a type change clears those states.
 */
#include "BiquadNode.h"

#include <cmath>

namespace spoolwyn::net
{
namespace
{
    float flushed(float state)
    {
        return std::fabs(state) <= BiquadNode::kStateFloor ? 0.0f : state;
    }
} // namespace

void BiquadNode::updateCoefficients(double rate, double frequencyHz, double, double)
{
    // Any other type leaves the coefficients and valid as they were; q and gain are ignored.
    if (type == lowPass)
    {
        // c = 1/tan(πf/fs); the numerator taps sum to 4n and so does 1 + a1 + a2, giving unity
        // gain at DC. Example: 1000 Hz at 48000 Hz gives c ≈ 15.26 and n ≈ 0.00391.
        const double c = 1.0 / std::tan(kPi * frequencyHz / rate);
        const double n = 1.0 / (1.0 + kSqrt2 * c + c * c);
        b0 = static_cast<float>(n);
        b1 = static_cast<float>(2.0 * n);
        b2 = static_cast<float>(n);
        a1 = static_cast<float>(2.0 * (1.0 - c * c) * n);
        a2 = static_cast<float>((1.0 - kSqrt2 * c + c * c) * n);
        valid = true;
    }
    else if (type == highPass)
    {
        // Same form with k = tan(πf/fs) and b1 negated; the taps n, -2n, n give unity gain at
        // Nyquist.
        const double k = std::tan(kPi * frequencyHz / rate);
        const double n = 1.0 / (1.0 + kSqrt2 * k + k * k);
        b0 = static_cast<float>(n);
        b1 = static_cast<float>(-2.0 * n);
        b2 = static_cast<float>(n);
        a1 = static_cast<float>(2.0 * (k * k - 1.0) * n);
        a2 = static_cast<float>((1.0 - kSqrt2 * k + k * k) * n);
        valid = true;
    }
}

void BiquadNode::resetState()
{
    z1[0] = z1[1] = 0.0f;
    z2[0] = z2[1] = 0.0f;
}

void BiquadNode::setTypeInternal(int newType)
{
    type = newType;
    resetState();
}

void BiquadNode::processSamples(float* left, float* right, int numSamples)
{
    // Until coefficients have been computed for one of the two types, the audio passes unchanged.
    if (! valid)
        return;

    // Both channels in one loop: their filters are independent, so the processor works on the
    // two chains of dependent steps at once.
    float leftS1 = z1[0], leftS2 = z2[0];
    float rightS1 = z1[1], rightS2 = z2[1];
    for (int i = 0; i < numSamples; ++i)
    {
        const float leftX = left[i];
        const float leftY = b0 * leftX + leftS1;
        leftS1 = b1 * leftX - a1 * leftY + leftS2;
        leftS2 = b2 * leftX - a2 * leftY;
        left[i] = leftY;

        // right is read and written as well, so both channel pointers must be valid.
        const float rightX = right[i];
        const float rightY = b0 * rightX + rightS1;
        rightS1 = b1 * rightX - a1 * rightY + rightS2;
        rightS2 = b2 * rightX - a2 * rightY;
        right[i] = rightY;
    }
    // States are flushed once per block, not per sample; any state within 1e-8 of zero becomes
    // zero.
    z1[0] = flushed(leftS1);
    z2[0] = flushed(leftS2);
    z1[1] = flushed(rightS1);
    z2[1] = flushed(rightS2);
}

} // namespace spoolwyn::net
