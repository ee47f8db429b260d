#pragma once

#include "Node.h"

#include <cstdint>

namespace spoolwyn::net
{

// Fourth-order Linkwitz-Riley filter built from two state-variable stages;
// model A uses its high-pass as the subsonic filter.
class LinkwitzNode : public Node
{
public:
    enum Output : std::int32_t
    {
        lowPass = 0,
        highPass = 1,
        allPass = 2
    };

    static constexpr float kStateFloor = 1e-8f;

    void prepare(double rate) override;
    void reset() override;
    void process(float* left, float* right, int numSamples) override;

private:
    template <std::int32_t kOutput>
    void run(float* left, float* right, int numSamples);

public:

    struct Stage
    {
        float z1[2] = { 0.0f, 0.0f };
        float z2[2] = { 0.0f, 0.0f };
    };

    float cutoff = 2000.0f;
    double sampleRate = 44100.0;
    std::int32_t outputType = lowPass;
    float g = 0.0f;
    float r2 = 0.0f;
    float h = 0.0f;
    Stage stage1, stage2;
};

} // namespace spoolwyn::net
