/*
 * Adapts the kelvo gate, which works in double precision, to the rack's float stereo blocks. Each
 * process turns the threshold, filter and release knobs, with the unit's threshold and hold
 * deviations, into one Params set and hands it to the engine. It then copies the audio through the
 * double scratch buffers in pieces no longer than the size prepare gave them. The Params kept in
 * pending carry into prepare, so a re-prepared engine starts with the last block's settings.
 */
#include "GateSlot.h"

#include "rack/RackConstants.h"
#include "core/unit/TidewendUnitTable.h"

#include <algorithm>

namespace twv
{
namespace
{
namespace unitTable = ostrel::unit::tables::Tidewend;

// The release knob maps linearly onto 10..1000 ms: 0 % gives 10 ms and 50 % gives 10 + 990 × 0.5 =
// 505 ms.
constexpr double kShortestReleaseMs = 10.0;
constexpr double kReleaseSpanMs = 990.0;
constexpr double kLongestReleaseMs = kShortestReleaseMs + kReleaseSpanMs;
constexpr double kFullDepthPercent = 100.0;
} // namespace

void GateSlot::prepare (double newSampleRate, int maxBlock)
{
    // At least one sample long, so the chunk loop's capacity is never zero; a zero capacity would
    // keep start from ever advancing.
    const auto length = static_cast<size_t> (std::max (1, maxBlock));
    for (auto* buffer : { &inL, &inR, &outL, &outR })
        buffer->assign (length, 0.0);
    engine.prepare (newSampleRate);
    engine.setParams (pending);
}

void GateSlot::process (float* left, float* right, int numSamples, const float* values)
{
    guardModuleInput (left, right, numSamples);
    double threshold = heldWithin<double> (values[0], 0.0, kPercentMax);
    if (unit->deviates (unitTable::gateThreshold))
        threshold = heldWithin (unit->apply (unitTable::gateThreshold, threshold), 0.0, kPercentMax);

    const double filter = heldWithin<double> (values[1], 0.0, kPercentMax);

    double release = heldWithin (values[2] / kPercentMax, 0.0, 1.0);
    if (unit->deviates (unitTable::gateHold))
    {
        // The hold deviation acts on milliseconds, and the result is clamped and turned back into
        // a 0..1 share. For example, 50 % is 505 ms; a unit that doubles it gives 1010 ms, which
        // is clamped to 1000 ms, so the share becomes 1.0.
        const double releaseMs = heldWithin (unit->apply (unitTable::gateHold, kReleaseSpanMs * release + kShortestReleaseMs),
                                             kShortestReleaseMs, kLongestReleaseMs);
        release = (releaseMs - kShortestReleaseMs) / kReleaseSpanMs;
    }

    pending.threshold = threshold;
    pending.release = kReleaseSpanMs * release + kShortestReleaseMs;
    pending.filter = filter;
    // Depth and mode are not knobs; they are written on every block.
    pending.depth = kFullDepthPercent;
    pending.mode = 1;
    engine.setParams (pending);

    // Blocks longer than the prepared size are split. With a capacity of 512, a 1200-sample block
    // runs as 512, 512 and 176.
    const int capacity = static_cast<int> (inL.size());
    for (int start = 0; start < numSamples; start += capacity)
    {
        const int n = std::min (capacity, numSamples - start);
        std::copy_n (left + start, n, inL.begin());
        std::copy_n (right + start, n, inR.begin());
        engine.process (inL.data(), inR.data(), outL.data(), outR.data(), n);
        std::transform (outL.begin(), outL.begin() + n, left + start, [] (double v) { return static_cast<float> (v); });
        std::transform (outR.begin(), outR.begin() + n, right + start, [] (double v) { return static_cast<float> (v); });
    }
}
} // namespace twv
