#pragma once

#include "rack/plintor/StreamSettings.h"
#include "rack/plintor/TruePeakStage.h"
#include "rack/plintor/XoverRT.h"

#include <array>
#include <cstdint>

namespace plintor
{
// The maximiser engine: splits a stereo signal into the mid below and above the crossover
// and the side, limits each band against its threshold, sums the bands back to left and right
// and ends in the true-peak stage with its -0.01 dB ceiling. Controls follow the settings
// once per update interval (a whole number of host blocks lasting at least 50 ms) and ramp
// linearly over the next interval. Sized in prepare; process neither allocates nor blocks.
class PlintorStream
{
public:
    // Samples a band output waits between the band stage and the true-peak stage.
    static constexpr int kBandDelay = 15;
    // 3900 for the crossover, 15 for the band stage, 305 for the true-peak stage: the same at
    // every sample rate.
    static constexpr int kLatency = XoverRT::kLatency + kBandDelay + TruePeakStage::kSignalDelay;

    PlintorStream();

    // Sizes and clears everything; the controls start from the default settings.
    void prepare (double sampleRate, int maxBlock);

    // Takes a new configuration; the controls follow it from the next update on.
    void setParams (const StreamSettings& settings, bool);

    // In place is allowed (outputs equal to inputs). numSamples <= 0 does nothing.
    void process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numSamples) noexcept;

    // Samples between two control updates.
    std::int64_t updateInterval() const noexcept { return interval; }

private:
    // The ramped controls, side by side so one loop advances them all.
    enum Control : int
    {
        kBandAttack = 0,
        kBandRelease = 1,
        kBandThreshold = 2,
        kControlsPerBand = 3,
        kXoverCoefficients = kControlsPerBand * kBandCount, // five, in crossover order
        kCeilingControl = kXoverCoefficients + kXoverCoefficientCount,
        kInverseCeilingControl,
        kTpReleaseControl,
        kLinkControl,
        kControlCount
    };
    using Controls = std::array<float, kControlCount>;

    static Controls targets (const StreamSettings& settings, double sampleRate);
    static constexpr int bandControl (int control, int band) noexcept { return control + kControlsPerBand * band; }

    void updateControls() noexcept;
    void buildTp();
    void tick (float left, float right, float& outLeft, float& outRight) noexcept;

    double sampleRate = 48000.0;
    int maxBlock = 128;
    std::int64_t interval = 1;
    float inverseInterval = 1.0f;
    std::int64_t samplesUntilUpdate = 1;

    StreamSettings settings {};
    ParamStore store;

    Controls value {};
    Controls step {};
    Controls target {};

    std::array<float, kBandCount> envelopes {};
    std::array<std::array<float, kBandDelay>, kBandCount> bandDelay {};
    int bandDelayPosition = 0;

    XoverRT xover;
    TruePeakStage truePeak;
};
} // namespace plintor
