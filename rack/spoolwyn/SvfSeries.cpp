/*
 * Passes prepare and reset on to every band. On each block it gathers the bands that are on and
 * whose beginBlock() returns true, keeping their order, and hands them to
 * SvfEqNode::processSeries().
 */
#include "SvfSeries.h"

namespace spoolwyn::net
{

void SvfSeries::add(SvfEqNode* band)
{
    bands.push_back(band);
    activeBands.reserve(bands.size());
}

void SvfSeries::prepare(double rate)
{
    for (auto* band : bands)
        band->prepare(rate);
}

void SvfSeries::reset()
{
    for (auto* band : bands)
        band->reset();
}

void SvfSeries::process(float* left, float* right, int numSamples)
{
    activeBands.clear();
    for (auto* band : bands)
        if (! band->disabled && band->beginBlock())
            activeBands.push_back(band);
    SvfEqNode::processSeries(activeBands.data(), static_cast<int>(activeBands.size()), left, right, numSamples);
}

} // namespace spoolwyn::net
