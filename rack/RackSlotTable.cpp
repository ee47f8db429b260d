/*
 * Holds two per-slot tables for the chain, each built once as a function-local static and returned
 * by reference afterwards. prefixes() copies each slot's name prefix from the shared module list.
 * mainIds() lists the knob ids each slot sweeps, in the order its module receives them as process
 * values.
 */
#include "RackChain.h"

#include "core/ParameterIds.h"

namespace twv
{
const std::array<const char*, RackChain::kNumSlots>& RackChain::prefixes()
{
    // Stops the build if the module list and the slot count ever differ, so the copy loop neither
    // reads past kRackModules nor leaves a null entry.
    static_assert (kNumRackModules == kNumSlots, "one rack slot per module prefix");

    static const auto table = []
    {
        std::array<const char*, kNumSlots> names {};
        // Slot i takes module i's prefix, so the order of kRackModules is the slot order.
        for (size_t i = 0; i < names.size(); ++i)
            names[i] = kRackModules[i].prefix;
        return names;
    }();
    return table;
}

// The knobs each slot sweeps and hands to its module, in the order of the values it receives.
const std::array<std::vector<juce::String>, RackChain::kNumSlots>& RackChain::mainIds()
{
    // Row i belongs to slot i. Every row holds one to four ids, within RackModule::kMaxValues; the
    // compressor row is the only one that fills all four.
    static const std::array<std::vector<juce::String>, kNumSlots> table {
        std::vector<juce::String> { gateThresholdID, gateAttackID, gateReleaseID },
        std::vector<juce::String> { sidechainVolID, sidechainShapeID },
        std::vector<juce::String> { fadeVolID },
        std::vector<juce::String> { lopassFreqID, lopassQID, lopassSlopeID },
        std::vector<juce::String> { hipassFreqID, hipassQID, hipassSlopeID },
        std::vector<juce::String> { telephonePeakID },
        std::vector<juce::String> { saturationDriveID, saturationWarmthID },
        std::vector<juce::String> { distortionDriveID, distortionToneID },
        std::vector<juce::String> { exciterFreqID, exciterAmtID },
        std::vector<juce::String> { bitcrusherBitID },
        std::vector<juce::String> { lofiDegradeID },
        std::vector<juce::String> { vinylAgeID },
        std::vector<juce::String> { vibratoRateID, vibratoDepthID },
        std::vector<juce::String> { tremoloSpeedID, tremoloDepthID },
        std::vector<juce::String> { tapesimWowID, tapesimFlutterID },
        std::vector<juce::String> { chorusDepthID, chorusRateID },
        std::vector<juce::String> { flangerDepthID, flangerRateID, flangerFeedbackID },
        std::vector<juce::String> { phaserDepthID, phaserRateID },
        std::vector<juce::String> { deesserFreqID, deesserThresholdID },
        std::vector<juce::String> { delayTimeID, delayFeedbackID },
        std::vector<juce::String> { reverbTailID, reverbPreDelayID, reverbDiffuseID },
        std::vector<juce::String> { spreadWidthID },
        std::vector<juce::String> { compressorThresholdID, compressorRatioID, compressorAttackID, compressorReleaseID },
        std::vector<juce::String> { limiterThresholdID, limiterReleaseID },
    };
    return table;
}
} // namespace twv
