#pragma once

#include "SvfEqNode.h"

#include <vector>

namespace spoolwyn::net
{

// Equaliser bands in series, as one node: the same samples as a chain of the bands, with the
// bands whose glide has settled sharing their passes over the block.
class SvfSeries : public Node
{
public:
    void prepare(double rate) override;
    void reset() override;
    void process(float* left, float* right, int numSamples) override;

    // Appends a band after the others; the series does not own it.
    void add(SvfEqNode* band);

private:
    // Bands join only through add(), which keeps room for every one of them in activeBands, so
    // the audio thread never grows it.
    std::vector<SvfEqNode*> bands;
    // This block's bands that are on.
    std::vector<SvfEqNode*> activeBands;
};

} // namespace spoolwyn::net
