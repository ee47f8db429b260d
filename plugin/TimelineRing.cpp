/*
 * Folds samples into buckets that can span several write calls, because the bucket accumulators
 * persist between calls. Each finished bucket raises the meter's atomic peaks and, unless the
 * engine is stopped, stores one packed entry at writeIndex, which then advances modulo
 * kNumEntries. The meter drains the peaks at the same time, which raisePeak allows for.
 */
#include "TimelineRing.h"

#include <algorithm>
#include <cmath>

namespace twv
{
namespace
{
// Raises an atomic peak without losing a reset the meter makes at the same time.
void raisePeak (std::atomic<float>& peak, float value) noexcept
{
    // If the meter swaps in 0 between the load and the exchange, the exchange fails and current
    // becomes 0, so the loop stores value instead of an older maximum. The loop ends once the
    // stored peak is at least value.
    auto current = peak.load (std::memory_order_relaxed);
    while (value > current && ! peak.compare_exchange_weak (current, value, std::memory_order_relaxed))
    {
    }
}
} // namespace

void TimelineRing::clear() noexcept
{
    for (auto& entry : entries)
        entry.store (0, std::memory_order_relaxed);
    peakInput.store (0.0f);
    peakWet.store (0.0f);
    writeIndex.store (0);
    bucketCount = 0;
    bucketPeakInput = 0.0f;
    bucketPeakWet = 0.0f;
    bucketMark = false;
}

std::uint32_t TimelineRing::levelCode (float peak) noexcept
{
    // Square-root coding spends the 12 bits where quiet signals need them.
    const auto clamped = std::isfinite (peak) ? std::clamp (peak, 0.0f, 1.0f) : 0.0f;
    // Example: peak 0.25 has square root 0.5, which times 4095 is 2047.5, truncated to 2047. NaN
    // or infinity codes as 0.
    const auto code = static_cast<std::uint32_t> (std::sqrt (clamped) * static_cast<float> (kLevelMax));
    return std::min (code, kLevelMax);
}

std::uint32_t TimelineRing::pack (float input, float wet, bool mark, float phase) noexcept
{
    const auto phaseScaled = std::isfinite (phase) ? phase * static_cast<float> (kPhaseMax) : 0.0f;
    // Phase 0.5 scales to 63.5 and truncates to 63, which goes in the bits above the mark bit.
    const auto phaseCode = static_cast<std::uint32_t> (std::clamp (phaseScaled, 0.0f, static_cast<float> (kPhaseMax)));
    return levelCode (input) | (levelCode (wet) << kWetShift) | (static_cast<std::uint32_t> (mark) << kMarkShift)
           | (phaseCode << kPhaseShift);
}

void TimelineRing::write (const float* input, const float* wet, const float* phases, int numPhases, int numSamples,
                          int bucketSize, bool engineStopped) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const auto phase = numPhases > 0 ? phases[std::min (i, numPhases - 1)] : 0.0f;
        if (i == 0)
        {
            // A chunk's first sample is marked only when its phase is exactly 0. With no phases
            // given, phase is 0, so every chunk start is marked.
            if (phase == 0.0f)
                bucketMark = true;
        }
        else if (numPhases > 0 && phases[std::min (i - 1, numPhases - 1)] > phase)
        {
            bucketMark = true;
        }

        bucketPeakInput = std::max (bucketPeakInput, std::abs (input[i]));
        bucketPeakWet = std::max (bucketPeakWet, std::abs (wet[i]));

        if (++bucketCount >= bucketSize)
        {
            bucketCount = 0;
            raisePeak (peakInput, bucketPeakInput);
            raisePeak (peakWet, bucketPeakWet);
            // The peaks are raised even while stopped, so the meter keeps moving while the
            // timeline holds still.
            if (! engineStopped)
            {
                const auto index = writeIndex.load (std::memory_order_relaxed);
                entries[static_cast<size_t> (index)].store (pack (bucketPeakInput, bucketPeakWet, bucketMark, phase),
                                                            std::memory_order_relaxed);
                writeIndex.store ((index + 1) % kNumEntries, std::memory_order_relaxed);
            }
            bucketPeakInput = 0.0f;
            bucketPeakWet = 0.0f;
            bucketMark = false;
        }
    }
}
} // namespace twv
