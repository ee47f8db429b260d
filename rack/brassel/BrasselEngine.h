#pragma once

#include "BrasselLattice.h"
#include "BrasselResampler.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Tube saturation behind the rack's saturation slot. Per channel: a 32-sample
// dry copy; a tone stage (a resonant peak modelled on an inductor-capacitor
// circuit whose resistance follows the warmth pot, then a one-pole low-pass
// whose corner follows the drive); oversampling; an asymmetric table-driven tube
// curve; decimation; a 7.5 Hz DC blocker; an output gain; and a crossfade from
// the dry copy to the wet signal. Every derived value glides along linear ramps
// that restart at fixed step boundaries.
namespace brassel
{
inline constexpr int kParameterCount = 9;
inline constexpr int kLatencySamples = kResamplerLatency;

class BrasselEngine
{
public:
    enum Parameter
    {
        paramNone = 0,
        paramToneSwitch = 1,
        paramShaperSwitch = 2,
        paramComponentSet = 3,
        paramWarmth = 4,
        paramDrive = 5,
        paramOutputLevel = 6,
        paramEnable = 7,
        paramBypass = 8
    };

    // The smoothed values, each ramping from step to step.
    enum Smoothed
    {
        wetAmount = 0,
        toneK0, toneK1, toneK2, toneK3, toneA,
        dcK0, dcK1, dcK2, dcK3, dcA,
        driveA,
        toneWet,
        shaperMix,
        outputGainValue,
        smoothedCount
    };

    BrasselEngine();

    // Designs and sizes everything; the only call that allocates.
    void prepare (double sampleRate, int maxBlock);

    // Writes one parameter the way an owner does: raw, normalised and step, then
    // recomputes what depends on it when the normalised value changed. A change
    // of the bypass marks the enable state for recomputation.
    void setParameter (int index, float rawValue, float normalValue, std::int32_t stepValue);

    // Recomputes what depends on a parameter; 0 and 8 recompute nothing.
    void onParam (int index);

    // Stereo, in place.
    void process (float* left, float* right, int numSamples);
    // One channel, in place.
    void processMono (float* samples, int numSamples);

    int getFactor() const { return factor; }
    int getStepLength() const { return stepLength; }
    float getCurrent (int index) const { return current[static_cast<std::size_t> (index)]; }
    float getTarget (int index) const { return target[static_cast<std::size_t> (index)]; }
    float getNormal (int index) const { return normal[static_cast<std::size_t> (index)]; }

    // The smoothing step for a host rate and largest block: about 50 ms, fitted
    // to the block so that whole blocks end on step boundaries where possible.
    static int stepLengthFor (double sampleRate, int maxBlock);

private:
    struct Channel
    {
        LatticeState tone;
        float inputLowPass = 0.0f;
        LatticeState dcBlocker;
        Upsampler up;
        Downsampler down;
        std::array<float, kLatencySamples> dryDelay {};
        int dryIndex = 0;
        std::vector<float> toneOut, oversampled, decimated, dry;

        void clear();
    };

    void updateSwitchesAndDrive();
    void updateTone();
    void updateOutputGain();
    double computeEnable() const;
    void updateEnableTarget();
    void setLatticeTargets (int first, const double* design);
    void smoothingStep (int samplesLeft, int& chunkLength);
    void processBlock (float* const* channels, int numChannels, int numSamples);
    void processChunk (float* const* channels, int numChannels, int numSamples);
    void runWetPath (Channel& channel, const float* input, std::array<float, smoothedCount>& values, int numSamples);
    // Both channels with every smoothed value holding.
    void runHeldWetPathStereo (float* const* io, std::array<float, smoothedCount>& values, int numSamples);

    std::array<float, kParameterCount> raw {}, normal {};
    std::array<std::int32_t, kParameterCount> step {};
    double switchFactor[2] { 1.0, 1.0 };
    double enableTarget = 1.0;
    double driveGain = 1.0;
    double inputPole = 0.0;
    double outputGain = 1.0;
    double toneDesign[5] {};
    double dcDesign[5] {};
    bool toneOn = true, shaperOn = true, wasOff = false, enableDirty = false;
    double sampleRate = 48000.0;
    float sampleRateFloat = 48000.0f;
    int factor = 4;
    int maxBlock = 1;
    int stepLength = 1, stepCounter = 0;
    float stepInverse = 1.0f;
    std::array<float, smoothedCount> current {}, increment {}, target {}, previous {}, rampScale {};
    float inputCoefficient = 0.0f;
    std::array<Channel, 2> channels;
    std::vector<float> upKernel, downKernel;
};
} // namespace brassel
