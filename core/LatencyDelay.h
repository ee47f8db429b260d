#pragma once

#include <algorithm>
#include <vector>

namespace twv
{
// Two channels held back by a whole number of samples that may change from one block to the
// next, up to a capacity fixed in prepare: sample n out is sample n - delay in (silence before
// the first). Every channel keeps its own position, as a channel that is not run does not move.
// Inline and free of per-sample wrap arithmetic beyond a compare, which is what the per-sample
// push and pop of the framework's delay line cost on the dry path.
class LatencyDelay
{
public:
    static constexpr int kChannels = 2;

    // Outside the audio callback: sizes and clears both channels.
    void prepare (int maxDelaySamples)
    {
        capacity = std::max (0, maxDelaySamples);
        size = capacity + 1;
        for (auto& line : lines)
            line.assign (static_cast<size_t> (size), 0.0f);
        std::fill (std::begin (writes), std::end (writes), 0);
    }

    void reset() noexcept
    {
        for (auto& line : lines)
            std::fill (line.begin(), line.end(), 0.0f);
        std::fill (std::begin (writes), std::end (writes), 0);
    }

    // The delay used by process; held within 0 and the capacity.
    void setDelay (int delaySamples) noexcept { delay = std::clamp (delaySamples, 0, capacity); }
    int getDelay() const noexcept { return delay; }

    // Delays numSamples of one channel in place.
    void process (int channel, float* samples, int numSamples) noexcept
    {
        if (channel < 0 || channel >= kChannels || size < 1)
            return;

        float* line = lines[channel].data();
        int write = writes[channel];
        int read = write - delay;
        if (read < 0)
            read += size;

        for (int i = 0; i < numSamples; ++i)
        {
            line[write] = samples[i];
            samples[i] = line[read];
            if (++write == size)
                write = 0;
            if (++read == size)
                read = 0;
        }
        writes[channel] = write;
    }

private:
    std::vector<float> lines[kChannels];
    int writes[kChannels] = {};
    int capacity = 0;
    int size = 0;
    int delay = 0;
};
} // namespace twv
