#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

namespace twv
{

// Records a signal into a ring and plays windows of it backwards.
//
// Positions are absolute sample indices: the first sample written after a reset
// is position 0 and `written` is the position of the next sample. A window that
// begins at `start` plays start, start - 1, start - 2, ... so it opens on the
// newest sample of its window and closes on the oldest.
//
// Each window is played by one of two voices. A voice plays its window plus one
// crossfade beyond it, and the next window begins where the last one ended, so
// the closing fade of the old voice and the opening fade of the new one overlap
// sample for sample and sum to unity gain.
//
// Everything but prepare runs on the audio thread and never allocates.
class Reverser
{
public:
    struct Voice
    {
        bool active = false;
        bool fadingOut = false;          // in its closing fade; stops when the fade ends
        std::int64_t start = 0;          // position of the first sample played
        std::int32_t played = 0;         // samples played since the voice began
        std::int32_t length = 0;         // window length + crossfade
        juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> gain;
    };

    // Sizes the ring to hold 2 x maxWindow + maxBlock samples beyond `extra`
    // (the room a repeated window needs to reach back past newer audio), and
    // the scratch to one block; clears both and resets positions and voices.
    void prepare (int numChannels, int maxWindow, int maxBlock, int extra);

    // Appends samples startSample .. startSample + numSamples - 1 of `source`.
    // A mono source fills every ring channel.
    void write (const juce::AudioBuffer<float>& source, int startSample, int numSamples);

    // Adds the output of every active voice into `destination` (the caller clears it).
    void render (juce::AudioBuffer<float>& destination, int startSample, int numSamples);

    // Starts a window playing backwards from `start` for `length` samples, fading
    // in over `crossfade` samples, and fades out the window that was playing.
    void begin (std::int64_t start, int length, int crossfade);

    // Starts the closing fade of every voice that is not already fading out.
    void fadeOut (int crossfade);

    // Clears the recording and silences both voices without resizing.
    void reset();

    juce::AudioBuffer<float> ring;
    juce::AudioBuffer<float> scratch;   // one block of one voice while it is reversed and shaped
    std::int32_t numChannels = 2;
    std::int32_t ringLength = 1;
    std::int64_t written = 0;
    std::int64_t lastStart = -1;        // -1: no window has begun
    std::int32_t lastLength = 0;        // as given to the last begin, unclamped
    Voice voices[2];

private:
    static void silence (Voice& voice);
    static void startClosingFade (Voice& voice, int crossfade);
    void readReversed (const Voice& voice, int numSamples);
    void renderVoice (Voice& voice, juce::AudioBuffer<float>& destination, int startSample, int numSamples);
};

} // namespace twv
