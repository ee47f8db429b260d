/*
 * Records a signal into a ring and plays windows of it backwards through two crossfading voices.
 * prepare sizes the ring and scratch and must run before anything else; write appends samples,
 * wrapping at the ring's end; begin hands playback from the current voice to a free one; render
 * has each active voice read a reversed chunk into scratch, shape it with its gain ramp and add it
 * to the destination. Samples must be written before a window that reaches them is rendered.
 */
#include "Reverser.h"

#include <algorithm>
#include <limits>

namespace twv
{
namespace
{
// Slack beyond the two windows and one block the ring must hold, so a window
// that reaches back its full length never meets the samples being written.
constexpr std::int64_t kRingSlack = 16;

// ringLength is an int32 and ring indices are cast to int, so the ring length is capped at the
// largest int32.
constexpr std::int64_t kMaxRingLength = std::numeric_limits<std::int32_t>::max();
} // namespace

void Reverser::prepare (int newNumChannels, int maxWindow, int maxBlock, int extra)
{
    const int channels = std::max (1, newNumChannels);
    const std::int64_t window = std::max (1, maxWindow);
    const int block = std::max (1, maxBlock);
    const std::int64_t extraRoom = std::max (0, extra);

    numChannels = channels;
    // For example, no extra room, a 48000-sample window and a 512-sample block give 0 + 96000 +
    // 512 + 16 = 96528 samples.
    ringLength = static_cast<std::int32_t> (std::min (kMaxRingLength, extraRoom + 2 * window + block + kRingSlack));

    // setSize keeps the storage when neither size nor channel count changed.
    ring.setSize (channels, ringLength);
    scratch.setSize (channels, block);
    reset();
}

void Reverser::reset()
{
    ring.clear();
    scratch.clear();
    written = 0;
    lastStart = -1;
    lastLength = 0;
    for (auto& voice : voices)
        silence (voice);
}

void Reverser::silence (Voice& voice)
{
    voice.active = false;
    voice.fadingOut = false;
    voice.gain.reset (0);
    voice.gain.setCurrentAndTargetValue (0.0f);
}

void Reverser::write (const juce::AudioBuffer<float>& source, int startSample, int numSamples)
{
    if (numSamples < 1)
        return;

    const int ringChannels = ring.getNumChannels();
    const int sourceChannels = source.getNumChannels();
    // With no usable ring, positions still advance, so window starts computed from written stay
    // consistent.
    if (ringChannels == 0 || ring.getNumSamples() < ringLength)
    {
        written += numSamples;
        return;
    }

    // A run longer than the ring would overwrite itself: only its newest ringLength samples survive.
    if (numSamples > ringLength)
    {
        // For example, 100000 samples into a 96528-sample ring skip the oldest 3472, whose
        // positions are still counted.
        const int skipped = numSamples - ringLength;
        written += skipped;
        startSample += skipped;
        numSamples = ringLength;
    }

    // The run is split where it wraps: at ring index 96500 of 96528, 100 samples go as 28 at the
    // end and 72 from index 0.
    const int ringIndex = static_cast<int> (written % ringLength);
    const int firstPiece = std::min (numSamples, ringLength - ringIndex);
    const int secondPiece = numSamples - firstPiece;

    for (int channel = 0; channel < ringChannels; ++channel)
    {
        // A source with no channels records silence, so older audio at these ring positions is not
        // played again.
        if (sourceChannels == 0)
        {
            ring.clear (channel, ringIndex, firstPiece);
            if (secondPiece > 0)
                ring.clear (channel, 0, secondPiece);
            continue;
        }

        // copyFrom clears the region instead of copying when the source is flagged silent.
        const int sourceChannel = std::min (channel, sourceChannels - 1);
        ring.copyFrom (channel, ringIndex, source, sourceChannel, startSample, firstPiece);
        if (secondPiece > 0)
            ring.copyFrom (channel, 0, source, sourceChannel, startSample + firstPiece, secondPiece);
    }

    written += numSamples;
}

void Reverser::startClosingFade (Voice& voice, int crossfade)
{
    // A voice still fading in closes from full gain: reset jumps the value to its target.
    voice.fadingOut = true;
    voice.gain.reset (crossfade);
    voice.gain.setTargetValue (0.0f);
}

void Reverser::begin (std::int64_t start, int length, int crossfade)
{
    // A fade of at least one sample keeps every ramp finite and every voice length beyond its
    // window.
    const int fade = std::max (1, crossfade);

    for (auto& voice : voices)
    {
        if (! voice.active)
            continue;
        if (voice.fadingOut)
            voice.active = false;  // a second begin within one fade cuts the older window off
        else
            startClosingFade (voice, fade);
    }

    // Takes the first voice left free; if none is free, no voice starts, but lastStart and
    // lastLength still move.
    for (auto& voice : voices)
    {
        if (voice.active)
            continue;

        voice.active = true;
        voice.fadingOut = false;
        voice.start = start;
        voice.played = 0;
        // The voice plays one crossfade past its window so its closing fade overlaps the next
        // window's opening fade.
        voice.length = static_cast<std::int32_t> (std::min<std::int64_t> (std::numeric_limits<std::int32_t>::max(),
                                                                          std::int64_t { std::max (1, length) } + fade));
        // reset sets the ramp length; jumping to 0 and then aiming at 1 makes the voice fade in
        // from silence.
        voice.gain.reset (fade);
        voice.gain.setCurrentAndTargetValue (0.0f);
        voice.gain.setTargetValue (1.0f);
        break;
    }

    lastStart = start;
    lastLength = length;
}

void Reverser::fadeOut (int crossfade)
{
    const int fade = std::max (1, crossfade);
    for (auto& voice : voices)
        if (voice.active && ! voice.fadingOut)
            startClosingFade (voice, fade);
}

void Reverser::render (juce::AudioBuffer<float>& destination, int startSample, int numSamples)
{
    if (numSamples <= 0)
        return;

    for (auto& voice : voices)
        if (voice.active)
            renderVoice (voice, destination, startSample, numSamples);
}

void Reverser::readReversed (const Voice& voice, int numSamples)
{
    // Positions oldest .. newest, read in ascending order, then turned around so
    // scratch sample i holds position newest - i.
    const std::int64_t newest = voice.start - voice.played;
    const std::int64_t oldest = newest - numSamples + 1;
    const int beforeFirstWrite = static_cast<int> (std::clamp<std::int64_t> (-oldest, 0, numSamples));

    for (int channel = 0; channel < scratch.getNumChannels(); ++channel)
    {
        float* samples = scratch.getWritePointer (channel);
        const float* recorded = ring.getReadPointer (std::min (channel, ring.getNumChannels() - 1));

        if (beforeFirstWrite > 0)
            juce::FloatVectorOperations::clear (samples, beforeFirstWrite);

        int done = beforeFirstWrite;
        while (done < numSamples)
        {
            // Only positions of 0 or more reach here, so the modulo is never negative.
            const int ringIndex = static_cast<int> ((oldest + done) % ringLength);
            const int piece = std::min (numSamples - done, ringLength - ringIndex);
            juce::FloatVectorOperations::copy (samples + done, recorded + ringIndex, piece);
            done += piece;
        }

        std::reverse (samples, samples + numSamples);
    }
}

void Reverser::renderVoice (Voice& voice, juce::AudioBuffer<float>& destination, int startSample, int numSamples)
{
    const int outputChannels = std::min (destination.getNumChannels(), numChannels);
    int done = 0;

    while (voice.active && done < numSamples)
    {
        // A chunk is bounded by the rest of the window, the rest of the request and the one-block
        // scratch; once the window is used up the voice ends.
        const int chunk = std::min ({ voice.length - voice.played, numSamples - done, scratch.getNumSamples() });
        if (chunk <= 0)
        {
            voice.active = false;
            break;
        }

        const std::int64_t newest = voice.start - voice.played;
        // While silent, the gain ramp still advances so the fade ends at the same sample it would
        // with audio.
        const bool silent = newest < 0 || ring.hasBeenCleared() || ring.getNumChannels() == 0
                            || scratch.getNumChannels() == 0;

        if (silent)
        {
            for (int i = 0; i < chunk && voice.gain.isSmoothing(); ++i)
                voice.gain.getNextValue();
        }
        else
        {
            readReversed (voice, chunk);

            const int channels = scratch.getNumChannels();
            int i = 0;
            // Per-sample gain only while the ramp moves; the remainder gets one vector multiply,
            // skipped at unity.
            for (; i < chunk && voice.gain.isSmoothing(); ++i)
            {
                const float g = voice.gain.getNextValue();
                for (int channel = 0; channel < channels; ++channel)
                    scratch.getWritePointer (channel)[i] *= g;
            }

            // Past the ramp every step returns the settled target.
            const float settled = voice.gain.getTargetValue();
            if (i < chunk && settled != 1.0f)
                for (int channel = 0; channel < channels; ++channel)
                    juce::FloatVectorOperations::multiply (scratch.getWritePointer (channel) + i, settled, chunk - i);

            for (int channel = 0; channel < outputChannels; ++channel)
                juce::FloatVectorOperations::add (destination.getWritePointer (channel, startSample + done),
                                                  scratch.getReadPointer (channel), chunk);
        }

        voice.played += chunk;
        // A closing voice stops when its fade ends; one not fading stops on the next pass once
        // played reaches length.
        if (voice.fadingOut && ! voice.gain.isSmoothing())
            voice.active = false;
        done += chunk;
    }
}

} // namespace twv
