#pragma once

#include "rack/RackModule.h"
#include "rack/lumeo/LumeoEngine.h"

namespace twv
{
// Slot "sidechain": the lumeo pump. Knobs: "sidechainVol" ("Sidechain Reduction", percent, how
// deep the threshold sits) and "sidechainShape" ("Sidechain Filter", percent, the detector's
// high-pass; never swept). Everything else is fixed. Reads unit entry 5 (detector high-pass).
class PumpSlot : public RackModule
{
public:
    void prepare (double newSampleRate, int maxBlock) override;
    void process (float* left, float* right, int numSamples, const float* values) override;
    void stop() override;

private:
    void applySettings (float reduction, float shape);

    lumeo::Engine engine;
    // The values the last process made; survive prepare.
    float pendingReduction = 0.0f;
    float pendingShape = 20.0f;
};
} // namespace twv
