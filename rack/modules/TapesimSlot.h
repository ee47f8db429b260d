#pragma once

#include "rack/RackModule.h"
#include "rack/spoolwyn/SpoolwynEngine.h"

#include "airwindows/Effect.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace twv
{

// The rack's tape module: colours the signal with the Spoolwyn tape engine at a
// fixed set of machine settings, then adds wow and flutter with two Flutter2
// effects driven by the "tapesimWow" and "tapesimFlutter" knobs.
//
// After a host state restore the restoring thread prepares the engine's
// settings on a private engine and hands them over under a spin lock; the
// audio thread takes the hand-off with a single try and never waits.
class TapesimSlot : public RackModule
{
public:
    static constexpr int kNumHostValues = spoolwyn::SpoolwynEngine::kNumControls;

    // The machine settings the module always runs the engine with, as normalised
    // host values: fully wet, unity levels, link off, middle speed, saturator
    // and bump off, second routing group, noise off, 100 % width, model A and
    // half the saturation.
    static constexpr std::array<double, kNumHostValues> pinnedHostValues { 1.0, 0.5, 0.5, 0.0, 0.5, 0.0, 0.0,
                                                                          1.0, 0.0, 0.5, 1.0, 0.5, 0.0 };

    // Below this rate the tape network's voicing no longer fits, so only wow
    // and flutter run.
    static constexpr double kMinEngineRate = 44100.0;
    static constexpr int kFlushSamples = 1000;

    TapesimSlot();
    ~TapesimSlot() override;

    void prepare(double newSampleRate, int newMaxBlock) override;
    void process(float* left, float* right, int numSamples, const float* values) override;
    int chunk() const override { return kWholeChunk; }
    int flushLength() const override { return kFlushSamples; }
    void flush(float* left, float* right, int numSamples) override;
    void restoreState(const float* values) override;

    // Read-outs for tests and diagnostics; audio-thread state, read it only
    // while the audio thread is quiet.
    const spoolwyn::SpoolwynEngine& tapeEngine() const noexcept { return engine; }
    bool isEngineActive() const noexcept { return engineActive; }
    bool isHandoffPending() const noexcept { return pending.load(); }
    std::int64_t hostValuesSent() const noexcept { return hostValuesSentCount; }
    std::int64_t handoffsApplied() const noexcept { return handoffsAppliedCount; }

private:
    void takeHandoff();
    void applyPinnedSettings();
    void runWowFlutter(float* left, float* right, int numSamples);
    float depthFor(float percent, int unitEntry) const;

    spoolwyn::SpoolwynEngine engine;
    std::unique_ptr<ostrel::airwindows::Effect> wow;
    std::unique_ptr<ostrel::airwindows::Effect> flutter;
    float wowPercent = 50.0f;
    float flutterPercent = 50.0f;
    bool engineActive = true;
    std::array<double, kNumHostValues> appliedHostValues;
    double sampleRate = 44100.0;
    std::int32_t maxBlock = 512;

    juce::SpinLock handoffLock;
    std::array<float, kNumHostValues> pendingControls {};
    std::array<double, kNumHostValues> pendingHostValues {};
    std::atomic<bool> pending { false };

    std::int64_t hostValuesSentCount = 0;
    std::int64_t handoffsAppliedCount = 0;
};

} // namespace twv
