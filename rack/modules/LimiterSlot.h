#pragma once

#include "rack/RackModule.h"
#include "rack/plintor/PlintorStream.h"

namespace twv
{
// Slot "limiter", the last of the rack: the maximiser engine with its three bands held at the
// "limiterThreshold" knob and released with the "limiterRelease" knob. The crossover, the
// band attacks and the true-peak ceiling stay at the engine's defaults. Input, output, mix and
// follow are applied around it by the rack loop, so any make-up gain comes from
// "limiterOutput".
class LimiterSlot : public RackModule
{
public:
    // The engine's look-ahead, the same at every rate.
    static constexpr int kLatency = plintor::PlintorStream::kLatency;
    // After the module turns inactive, its look-ahead and a release's worth more are drained.
    static constexpr int kFlushLength = kLatency + 4096;
    // The knobs' defaults, used to drain the engine: -3 dB, 10 ms.
    static constexpr float kDefaultThresholdDb = -3.0f;
    static constexpr float kDefaultReleaseMs = 10.0f;
    // With a unit that deviates the release, the result stays within the knob's range.
    static constexpr float kMinReleaseMs = 1.0f;
    static constexpr float kMaxReleaseMs = 100.0f;

    void prepare (double newSampleRate, int maxBlock) override;
    void process (float* left, float* right, int numSamples, const float* values) override;
    int latency() const override { return kLatency; }
    int chunk() const override { return kWholeChunk; }
    int flushLength() const override { return kFlushLength; }
    void flush (float* left, float* right, int numSamples) override;

    // The engine's band threshold setting for a threshold in dB: its -25 (1 - x)^2 dB scale
    // inverted, so every band sits at the knob's level from -25 to 0 dB.
    static double thresholdSetting (float thresholdDb) noexcept;

    // The engine's band release setting for a release in ms: its 10^(5 (x - 1)) s scale
    // inverted.
    static double releaseSetting (float releaseMs) noexcept;

    // The settings last handed to the engine; read it only while the audio thread is quiet.
    const plintor::StreamSettings& engineSettings() const noexcept { return settings; }

private:
    plintor::PlintorStream engine;
    plintor::StreamSettings settings {};
};
} // namespace twv
