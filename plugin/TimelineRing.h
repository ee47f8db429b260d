#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace twv
{
// A short history of the audio for the editor's timeline and meter: one packed entry per bucket
// of samples, written by the audio thread without locks.
struct TimelineRing
{
    static constexpr int kNumEntries = 1024;
    // An entry: input level, wet level (12 bits each), the window-start mark, then 7 bits of phase.
    static constexpr int kLevelBits = 12;
    static constexpr std::uint32_t kLevelMax = (1u << kLevelBits) - 1;
    static constexpr int kWetShift = kLevelBits;
    static constexpr int kMarkShift = 2 * kLevelBits;
    static constexpr int kPhaseShift = kMarkShift + 1;
    static constexpr std::uint32_t kPhaseMax = 127;
    // About 160 entries span one window, so the ring shows some six windows.
    static constexpr int kEntriesPerWindow = 160;

    std::array<std::atomic<std::uint32_t>, kNumEntries> entries {};
    // The meter reads the ring through a const reference, yet taking a peak resets it: the
    // peaks are the one hand-off that readers write.
    mutable std::atomic<float> peakInput { 0.0f };
    mutable std::atomic<float> peakWet { 0.0f };
    std::atomic<std::int32_t> writeIndex { 0 };
    std::int32_t bucketCount = 0;
    float bucketPeakInput = 0.0f;
    float bucketPeakWet = 0.0f;
    bool bucketMark = false;

    TimelineRing() { clear(); }

    void clear() noexcept;

    static int bucketSizeFor (int windowLength) noexcept { return windowLength / kEntriesPerWindow > 1 ? windowLength / kEntriesPerWindow : 1; }

    static std::uint32_t pack (float peakInput, float peakWet, bool mark, float phase) noexcept;
    static std::uint32_t levelCode (float peak) noexcept;

    // Audio thread, once per chunk: input and wet are channel 0 of the delayed dry input and of
    // the wet signal; phases are the engine's window phases of the chunk.
    void write (const float* input, const float* wet, const float* phases, int numPhases, int numSamples,
                int bucketSize, bool engineStopped) noexcept;

    // Meter side: takes a peak and resets it.
    float takePeakInput() const noexcept { return peakInput.exchange (0.0f); }
    float takePeakWet() const noexcept { return peakWet.exchange (0.0f); }
};
} // namespace twv
