#include "BiquadNode.h"

#include <cmath>

namespace spoolwyn::net
{
void BiquadNode::updateCoefficients(double rate, double frequencyHz, double, double)
{
    if (type == lowPass)
    {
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
    if (! valid)
        return;

    float* channels[2] = { left, right };
    for (int ch = 0; ch < 2; ++ch)
    {
        float* data = channels[ch];
        float s1 = z1[ch];
        float s2 = z2[ch];
        for (int i = 0; i < numSamples; ++i)
        {
            const float x = data[i];
            const float y = b0 * x + s1;
            s1 = b1 * x - a1 * y + s2;
            s2 = b2 * x - a2 * y;
            data[i] = y;
        }
        z1[ch] = std::fabs(s1) <= kStateFloor ? 0.0f : s1;
        z2[ch] = std::fabs(s2) <= kStateFloor ? 0.0f : s2;
    }
}

} // namespace spoolwyn::net
