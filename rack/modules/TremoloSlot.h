#pragma once

#include "rack/RackModule.h"
#include "rack/quenta/QuentaEngine.h"

namespace twv
{
// Slot "tremolo": the Quenta chopper. Knobs: "tremoloSpeed" and "tremoloDepth" (percent). The
// gate is decided once per call, so the slot takes the whole chunk at once. Reads unit entries
// 13 (rate) and 14 (depth).
class TremoloSlot : public RackModule
{
public:
    void prepare (double newSampleRate, int maxBlock) override;
    void process (float* left, float* right, int numSamples, const float* values) override;
    int chunk() const override { return kWholeChunk; }
    void stop() override;

private:
    void restartSmoothers();
    // The engine switches every block: on, the default smoothness, the current speed and depth.
    void applyControls();

    QuentaEngine engine;
    double hostRate = 44100.0;
    float speed = 50.0f;   // last speed in percent, after the unit's deviation
    float depth = 50.0f;   // last depth in percent, after the unit's deviation
    bool prepared = false;
};
} // namespace twv
