#pragma once

#include "Node.h"

#include <cstdint>
#include <vector>

namespace spoolwyn::net
{

// A group that fades its children in and out, so that switching a machine
// model, a tape speed or the saturator never clicks.
class SoftBypass : public Node
{
public:
    // Length of an engage or bypass fade once the group knows its sample rate.
    static constexpr double kRampMs = 20.0;

    void prepare(double rate) override;
    void reset() override;
    void process(float* left, float* right, int numSamples) override;
    void reserve(int maxBlock) override;

    // Starts a fade toward the new state. Callers that engage a group reset its
    // children themselves; a group already in the state is left alone.
    void setBypassed(bool shouldBeBypassed);

    Chain inner;
    bool bypassed = false;
    double sampleRate = 0.0;
    float mixCurrent = 0.0f;
    float mixTarget = 0.0f;
    float mixIncrement = 0.0f;
    float mixStepScale = 0.0f;
    std::int32_t rampLength = 0;
    std::int32_t rampRemaining = 0;
    std::vector<float> weights, wetLeft, wetRight;

private:
    void growScratch(int numSamples);
};

} // namespace spoolwyn::net
