#include "CompNode.h"

#include <algorithm>
#include <cmath>

namespace spoolwyn::net
{

void CompNode::prepare(double rate)
{
    sampleRate = rate;
    releaseCoef = std::exp(-1000.0 / (rate * std::max(kMinTimeMs, releaseMs)));
    attackCoef = std::exp(-1000.0 / (rate * std::max(kMinTimeMs, attackMs)));
}

void CompNode::reset()
{
    envelopeDb = kEnvelopeBias;
}

void CompNode::process(float* left, float* right, int numSamples)
{
    const double knee = kneeDb;
    for (int i = 0; i < numSamples; ++i)
    {
        const double x = std::max(std::fabs(static_cast<double>(left[i])), std::fabs(static_cast<double>(right[i])));
        const double level = x > 0.0 ? std::max(kFloorDb, 20.0 * std::log10(x)) : kFloorDb;
        const double over = level - thresholdDb;

        double change = 0.0;
        if (over <= -knee / 2.0)
            change = 0.0;
        else if (over < knee / 2.0)
            change = (slope - 1.0) * (over + knee / 2.0) * (over + knee / 2.0) / (2.0 * knee);
        else
            change = (slope - 1.0) * over;

        const double t = change + kEnvelopeBias;
        const double coefficient = t <= envelopeDb ? attackCoef : releaseCoef;
        envelopeDb = (envelopeDb - t) * coefficient + t;

        const double y = envelopeDb - kEnvelopeBias;
        const float g = y > kFloorDb ? static_cast<float>(std::pow(10.0, y / 20.0)) : 0.0f;
        left[i] *= g;
        right[i] *= g;
    }
}

} // namespace spoolwyn::net
