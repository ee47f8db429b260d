#pragma once

#include "rack/RackModule.h"
#include "rack/modules/StereoSvf.h"

namespace twv
{
// Slot "telephone": the 300 Hz to 3400 Hz band of a telephone line, with a resonance peak at both
// corners set by "telephonePeak".
class TelephoneSlot : public JuceSlotBase<StereoSvf>
{
public:
    static constexpr float kLowCornerHz = 300.0f;
    static constexpr float kHighCornerHz = 3400.0f;

    void prepare (double newSampleRate, int maxBlock) override;
    void process (float* left, float* right, int numSamples, const float* values) override;

private:
    StereoSvf lowCut;                // high-pass at the lower corner
    StereoSvf highCut;               // low-pass at the upper corner
    float lowCorner = kLowCornerHz;  // the cut-offs last given to the filters
    float highCorner = kHighCornerHz;
};
} // namespace twv
