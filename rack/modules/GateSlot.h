#pragma once

#include "rack/RackModule.h"
#include "rack/kelvo/KelvoEngine.h"

#include <vector>

namespace twv
{
// Slot "gate": the kelvo gate in double precision. Knobs: "gateThreshold" (percent),
// "gateAttack" (percent, the gated band's filter, shown as "Gate Filter") and "gateRelease"
// (percent of 10..1000 ms). Reads unit entries 3 (threshold) and 4 (release).
class GateSlot : public RackModule
{
public:
    void prepare (double newSampleRate, int maxBlock) override;
    void process (float* left, float* right, int numSamples, const float* values) override;

private:
    kelvo::Engine engine;
    // The settings the last process made; survive prepare so they hold from its first sample.
    kelvo::Engine::Params pending;
    std::vector<double> inL { 0.0 }, inR { 0.0 }, outL { 0.0 }, outR { 0.0 };
};
} // namespace twv
