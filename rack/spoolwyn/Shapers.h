#pragma once

#include "Node.h"

namespace spoolwyn::net
{

// The machine models' tape saturation curves: atan for models A and B,
// asinh (softer, never flattening) for model C.
class AtanShaper : public Node
{
public:
    void process(float* left, float* right, int numSamples) override;
    float drive = 1.0f;
};

class AsinhShaper : public Node
{
public:
    void process(float* left, float* right, int numSamples) override;
    float drive = 1.0f;
};

} // namespace spoolwyn::net
