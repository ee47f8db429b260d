#include "SvfEqNode.h"

#include <algorithm>
#include <cmath>

namespace spoolwyn::net
{
namespace
{
    constexpr double kPi = 3.14159265358979323846;
    constexpr double kFloorDb = -100.0;
} // namespace

void SvfEqNode::updateCoefficients(double rate, double frequencyHz, double qValue, double linearGain)
{
    const double level = linearGain > 0.0 ? std::max(kFloorDb, 20.0 * std::log10(linearGain)) : kFloorDb;
    a = std::pow(10.0, level / 40.0);
    sqrtA = std::sqrt(a);
    double g = std::tan(kPi * frequencyHz / rate);
    double k = 1.0 / qValue;

    switch (type)
    {
        case bell:
            k = 1.0 / (qValue * a);
            target.m0 = 1.0;
            target.m1 = k * (a * a - 1.0);
            target.m2 = 0.0;
            break;
        case lowPass:
            target.m0 = 0.0;
            target.m1 = 0.0;
            target.m2 = 1.0;
            break;
        case highPass:
            target.m0 = 1.0;
            target.m1 = -k;
            target.m2 = -1.0;
            break;
        case lowShelf:
            g = g / sqrtA;
            target.m0 = 1.0;
            target.m1 = k * (a - 1.0);
            target.m2 = a * a - 1.0;
            break;
        case highShelf:
            g = g * sqrtA;
            target.m0 = a * a;
            target.m1 = k * (1.0 - a) * a;
            target.m2 = 1.0 - a * a;
            break;
        default:
            // An unknown type keeps the mix it had.
            break;
    }

    target.a1 = 1.0 / (1.0 + g * (g + k));
    target.a2 = g * target.a1;
    target.a3 = g * target.a2;
}

void SvfEqNode::resetState()
{
    ic1eq[0] = ic1eq[1] = 0.0;
    ic2eq[0] = ic2eq[1] = 0.0;
}

void SvfEqNode::setTypeInternal(int newType)
{
    type = newType;
}

void SvfEqNode::processSamples(float* left, float* right, int numSamples)
{
    constexpr double keep = kCoefficientGlide;
    constexpr double take = 1.0 - kCoefficientGlide;
    float* channels[2] = { left, right };

    for (int i = 0; i < numSamples; ++i)
    {
        running.m0 = keep * running.m0 + take * target.m0;
        running.m1 = keep * running.m1 + take * target.m1;
        running.m2 = keep * running.m2 + take * target.m2;
        running.a1 = keep * running.a1 + take * target.a1;
        running.a2 = keep * running.a2 + take * target.a2;
        running.a3 = keep * running.a3 + take * target.a3;

        for (int ch = 0; ch < 2; ++ch)
        {
            const double x = channels[ch][i];
            const double e3 = x - ic2eq[ch];
            const double e1 = running.a1 * ic1eq[ch] + running.a2 * e3;
            const double e2 = ic2eq[ch] + running.a2 * ic1eq[ch] + running.a3 * e3;
            const double y = running.m0 * x + running.m1 * e1 + running.m2 * e2;
            ic1eq[ch] = 2.0 * e1 - ic1eq[ch];
            ic2eq[ch] = 2.0 * e2 - ic2eq[ch];
            channels[ch][i] = static_cast<float>(y);
        }
    }
}

} // namespace spoolwyn::net
