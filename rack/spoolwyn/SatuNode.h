#pragma once

#include "GainNode.h"
#include "SvfEqNode.h"

#include <vector>

namespace spoolwyn::net
{

// The saturator stage: a voiced clean path blended with a soft-clipped copy.
class SatuNode : public Node
{
public:
    SatuNode();

    void prepare(double rate) override;
    void reset() override;
    void process(float* left, float* right, int numSamples) override;
    void reserve(int maxBlock) override;

    SvfEqNode lowShelf, bell, highShelf;
    GainNode cleanGain, shapeGain, shapeTrim;
    // Curve of the shaped path: (shape + 1) x / (shape |x| + 1).
    float shape = 0.5f;
    std::vector<float> shapedLeft, shapedRight;
};

} // namespace spoolwyn::net
