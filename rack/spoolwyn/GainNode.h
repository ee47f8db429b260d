#pragma once

#include "Node.h"

#include <cstdint>

namespace spoolwyn::net
{

// A gain that moves to a new value over a short linear ramp.
class GainNode : public Node
{
public:
    static constexpr double kRampMs = 20.0;

    void prepare(double rate) override;
    void reset() override;
    void process(float* left, float* right, int numSamples) override;

    // Before prepare the gain jumps; afterwards it ramps from its present value.
    // A later reset restarts from this gain.
    void setGain(double newGain);

    double gain = 1.0;
    double resetGain = 0.0;
    double sampleRate = 0.0;
    double rampMs = kRampMs;
    float current = 0.0f;
    float target = 0.0f;
    float step = 0.0f;
    float stepScale = 0.0f;
    std::int32_t rampLength = 0;
    std::int32_t rampRemaining = 0;

private:
    void startRamp();
};

} // namespace spoolwyn::net
