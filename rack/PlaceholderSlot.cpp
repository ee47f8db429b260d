/*
 * Delays each channel by the configured latency through one circular line per channel and ignores
 * the module values. Prepare sizes the lines, so setLatency only takes effect at the next prepare.
 */
#include "PlaceholderSlot.h"

namespace twv
{
PlaceholderSlot::PlaceholderSlot (int latencySamples, int chunkSamples, int flushSamples)
    : delaySamples (std::max (0, latencySamples)), chunkLength (chunkSamples), tailLength (flushSamples)
{
}

void PlaceholderSlot::setLatency (int samples)
{
    delaySamples = std::max (0, samples);
}

void PlaceholderSlot::prepare (double newSampleRate, int maxBlock)
{
    juce::ignoreUnused (newSampleRate, maxBlock);
    lineLeft.assign (static_cast<size_t> (delaySamples), 0.0f);
    lineRight.assign (static_cast<size_t> (delaySamples), 0.0f);
    writeIndex = 0;
}

void PlaceholderSlot::stop()
{
    std::fill (lineLeft.begin(), lineLeft.end(), 0.0f);
    std::fill (lineRight.begin(), lineRight.end(), 0.0f);
    writeIndex = 0;
}

void PlaceholderSlot::delayChannel (float* samples, std::vector<float>& line, int numSamples) const
{
    int index = writeIndex;
    for (int i = 0; i < numSamples; ++i)
    {
        // Each swap outputs the sample stored delaySamples samples ago and puts the new one in its
        // place. With a latency of 3, input 1,2,3,4 comes out as 0,0,0,1.
        std::swap (samples[i], line[static_cast<size_t> (index)]);
        if (++index == delaySamples)
            index = 0;
    }
}

void PlaceholderSlot::process (float* left, float* right, int numSamples, const float* values)
{
    juce::ignoreUnused (values);
    // When unprepared, or when the latency changed since prepare, the audio passes through
    // undelayed.
    if (delaySamples == 0 || static_cast<int> (lineLeft.size()) != delaySamples)
        return;

    delayChannel (left, lineLeft, numSamples);
    delayChannel (right, lineRight, numSamples);
    writeIndex = static_cast<int> ((writeIndex + numSamples) % delaySamples);
}

HallLatencyPlaceholder::HallLatencyPlaceholder()
    : PlaceholderSlot (0, kDefaultChunk, 0)
{
}

void HallLatencyPlaceholder::prepare (double newSampleRate, int maxBlock)
{
    hall.prepare (newSampleRate);
    // The hall's latency depends on the sample rate, so it is set before the base prepare sizes
    // the lines.
    setLatency (hall.latency());
    PlaceholderSlot::prepare (newSampleRate, maxBlock);
}
} // namespace twv
