#pragma once

#include "rack/RackModule.h"
#include "rack/modules/StereoSvf.h"

#include <array>

namespace twv
{
// Slots "lopass" and "hipass": up to five state-variable filters in series, one 12 dB/octave
// stage with the user's resonance and up to four plain Butterworth stages after it, for slopes of
// 12 to 60 dB/octave.
class SvfCascadeSlot : public JuceSlotBase<StereoSvf>
{
public:
    static constexpr int kMaxStages = 5;

    // unitEntry: the unit-table entry that deviates the cut-off, below 0 for none.
    SvfCascadeSlot (juce::dsp::StateVariableTPTFilterType filterType, int unitEntry);

    void prepare (double newSampleRate, int maxBlock) override;
    void process (float* left, float* right, int numSamples, const float* values) override;

private:
    juce::dsp::StateVariableTPTFilterType type;
    int unitEntry;
    std::array<StereoSvf, kMaxStages> filters;
};
} // namespace twv
