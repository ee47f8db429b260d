#include "CompNode.h"

#include <algorithm>
#include <cmath>

namespace spoolwyn::net
{
namespace
{
    // A peak this far under the knee's lower edge (a millionth of its level, about 9e-6 dB)
    // lies under it whatever the logarithm's last bits: its level gives no change.
    constexpr double kQuietMargin = 1.0 - 1e-6;
    // The floor must lie at least this far under the knee's edge for a peak that reaches it to
    // count as quiet.
    constexpr double kFloorClearanceDb = 1e-3;
    // Within this many dB of no change the gain rounds to a float of exactly 1: the power is
    // off 1 by about 1e-10, far less than half the step to the next float (3e-8).
    constexpr double kUnityGainSpanDb = 1e-9;

    double changeFor(double peak, double thresholdDb, double slope, double knee)
    {
        const double level = peak > 0.0 ? std::max(CompNode::kFloorDb, 20.0 * std::log10(peak)) : CompNode::kFloorDb;
        const double over = level - thresholdDb;

        if (over <= -knee / 2.0)
            return 0.0;
        if (over < knee / 2.0)
            return (slope - 1.0) * (over + knee / 2.0) * (over + knee / 2.0) / (2.0 * knee);
        return (slope - 1.0) * over;
    }

    float gainFor(double changeDb)
    {
        if (std::fabs(changeDb) <= kUnityGainSpanDb)
            return 1.0f;
        return changeDb > CompNode::kFloorDb ? static_cast<float>(std::pow(10.0, changeDb / 20.0)) : 0.0f;
    }
} // namespace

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

double CompNode::quietPeak() const
{
    const double edgeDb = thresholdDb - kneeDb / 2.0;
    if (! (edgeDb > kFloorDb + kFloorClearanceDb))
        return -1.0; // no peak is quiet
    return std::pow(10.0, edgeDb / 20.0) * kQuietMargin;
}

void CompNode::process(float* left, float* right, int numSamples)
{
    const double knee = kneeDb;
    // Most of the time the signal stays under the knee: no logarithm, and once the envelope has
    // come back to rest, no power either.
    const double quiet = quietPeak();
    for (int i = 0; i < numSamples; ++i)
    {
        const double x = std::max(std::fabs(static_cast<double>(left[i])), std::fabs(static_cast<double>(right[i])));
        const double change = x <= quiet ? 0.0 : changeFor(x, thresholdDb, slope, knee);

        const double t = change + kEnvelopeBias;
        const double coefficient = t <= envelopeDb ? attackCoef : releaseCoef;
        envelopeDb = (envelopeDb - t) * coefficient + t;

        const float g = gainFor(envelopeDb - kEnvelopeBias);
        left[i] *= g;
        right[i] *= g;
    }
}

} // namespace spoolwyn::net
