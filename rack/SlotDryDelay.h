#pragma once

#include <algorithm>
#include <vector>

namespace twv
{
// The dry path of a rack slot: both channels held back by a whole number of samples, the
// module's latency, so that the dry and wet signals meet in step. Works a sub-chunk at a time
// (the per-sample push and pop of a general delay line cost more than the modules around it).
// Sample n out is sample n - delay in, silence before the first.
class SlotDryDelay
{
public:
    // Outside the audio callback: sizes and clears both channels.
    void prepare (int delaySamples)
    {
        delay = std::max (0, delaySamples);
        for (auto& line : lines)
            line.assign (static_cast<size_t> (delay), 0.0f);
        position = 0;
    }

    // Forgets everything held: what comes out next is silence until the delay has passed.
    void reset() noexcept
    {
        for (auto& line : lines)
            std::fill (line.begin(), line.end(), 0.0f);
        position = 0;
    }

    // Delays both channels of a sub-chunk in place.
    void process (float* left, float* right, int numSamples) noexcept
    {
        if (delay <= 0 || numSamples < 1)
            return;

        int done = 0;
        while (done < numSamples)
        {
            // Up to the end of the ring, then round again: a swap per sample, no wrap test.
            const int run = std::min (numSamples - done, delay - position);
            swapRun (lines[0].data() + position, left + done, run);
            swapRun (lines[1].data() + position, right + done, run);
            done += run;
            position += run;
            if (position == delay)
                position = 0;
        }
    }

private:
    static void swapRun (float* held, float* samples, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
        {
            const float out = held[i];
            held[i] = samples[i];
            samples[i] = out;
        }
    }

    std::vector<float> lines[2];
    int delay = 0;
    int position = 0;
};
} // namespace twv
