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

    std::vector<SvfEqNode*> bands;

private:
    // This block's bands that are on; room for every band is reserved by add().
    std::vector<SvfEqNode*> activeBands;
};

} // namespace spoolwyn::net
