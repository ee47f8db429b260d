/*
 * Three fixed bands voice the signal in place, and the voiced block is then copied into scratch
 * buffers. The in-place signal is scaled by cleanGain. The scratch copy is soft-clipped, scaled by
 * shapeGain and shapeTrim, and added back onto it. The scratch vectors must hold numSamples
 * values; reserve sizes them ahead of time and process checks again.
 */
#include "SatuNode.h"

#include <cmath>

namespace spoolwyn::net
{
namespace
{
    // The saturator's fixed voicing around the shaper.
    struct Band
    {
        double frequency, q, gainDb;
        int type;
    };
    constexpr Band kLowShelf { 1930.0, 0.59, 3.45, SvfEqNode::lowShelf };
    constexpr Band kBell { 4072.17, 0.83, -0.33, SvfEqNode::bell };
    constexpr Band kHighShelf { 2776.37, 0.8, -0.44, SvfEqNode::highShelf };

    constexpr double kCleanGain = 0.5491474;
    constexpr double kShapeTrim = 0.4319670;
    constexpr double kShapeGain = 0.6606934; // -3.6 dB
} // namespace

SatuNode::SatuNode()
{
    lowShelf.configure(kLowShelf.frequency, kLowShelf.q, kLowShelf.gainDb, kLowShelf.type);
    bell.configure(kBell.frequency, kBell.q, kBell.gainDb, kBell.type);
    highShelf.configure(kHighShelf.frequency, kHighShelf.q, kHighShelf.gainDb, kHighShelf.type);
    cleanGain.setGain(kCleanGain);
    shapeTrim.setGain(kShapeTrim);
    shapeGain.setGain(kShapeGain);
}

void SatuNode::prepare(double rate)
{
    lowShelf.prepare(rate);
    bell.prepare(rate);
    highShelf.prepare(rate);
    cleanGain.prepare(rate);
    shapeGain.prepare(rate);
    shapeTrim.prepare(rate);
}

void SatuNode::reset()
{
    lowShelf.reset();
    bell.reset();
    highShelf.reset();
    cleanGain.reset();
    shapeGain.reset();
    shapeTrim.reset();
}

void SatuNode::reserve(int maxBlock)
{
    if (static_cast<int>(shapedLeft.size()) < maxBlock)
    {
        shapedLeft.resize(static_cast<std::size_t>(maxBlock));
        shapedRight.resize(static_cast<std::size_t>(maxBlock));
    }
}

void SatuNode::process(float* left, float* right, int numSamples)
{
    lowShelf.process(left, right, numSamples);
    bell.process(left, right, numSamples);
    highShelf.process(left, right, numSamples);

    // Only grows when a block is longer than the one reserved in prepare.
    if (static_cast<int>(shapedLeft.size()) < numSamples)
        reserve(numSamples);
    float* shapedL = shapedLeft.data();
    float* shapedR = shapedRight.data();
    for (int i = 0; i < numSamples; ++i)
    {
        shapedL[i] = left[i];
        shapedR[i] = right[i];
    }

    cleanGain.process(left, right, numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        // Example with shape 0.5: x = 0.5 gives 0.75 / 1.25 = 0.6 and x = 1 gives 1. Large inputs
        // approach ±3, that is (shape + 1) / shape.
        shapedL[i] = (shape + 1.0f) * shapedL[i] / (shape * std::fabs(shapedL[i]) + 1.0f);
        shapedR[i] = (shape + 1.0f) * shapedR[i] / (shape * std::fabs(shapedR[i]) + 1.0f);
    }

    shapeGain.process(shapedL, shapedR, numSamples);
    // Together the two trims scale the shaped path by about 0.2854. A small input, whose shaped
    // slope is 1.5, thus returns about 0.43x beside the clean path's 0.55x.
    shapeTrim.process(shapedL, shapedR, numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        left[i] += shapedL[i];
        right[i] += shapedR[i];
    }
}

} // namespace spoolwyn::net
