#pragma once

#include <vector>

namespace spoolwyn::net
{
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kSqrt2 = 1.41421356237309504880;

// One stereo processing step of the tape network. Every node works in place on
// a left and a right buffer; containers hold other nodes without owning them
// (the engine owns every node).
class Node
{
public:
    virtual ~Node() = default;

    virtual void prepare(double /*sampleRate*/) {}
    virtual void reset() {}
    virtual void process(float* left, float* right, int numSamples) = 0;
    virtual void reserve(int /*maxBlock*/) {}

    // A disabled node is skipped by Chain, SvfSeries, SoftBypass and the engine's top level.
    bool disabled = false;
};

// Runs its children in order.
class Chain : public Node
{
public:
    void prepare(double sampleRate) override;
    void reset() override;
    void process(float* left, float* right, int numSamples) override;
    void reserve(int maxBlock) override;

    std::vector<Node*> children;
};

} // namespace spoolwyn::net
