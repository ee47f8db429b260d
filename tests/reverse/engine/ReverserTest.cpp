#include "reverse/Reverser.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// A reverser small enough to reason about sample by sample: windows up to 64
// samples, blocks up to 16, so render works in chunks of at most 16.
class ReverserFixture : public ::testing::Test
{
protected:
    static constexpr int kMaxWindow = 64;
    static constexpr int kMaxBlock = 16;

    void SetUp() override { reverser.prepare (2, kMaxWindow, kMaxBlock, 0); }

    // Writes `count` samples whose value names their position: position p holds p + 1
    // on the left and -(p + 1) on the right.
    void writePositions (int count)
    {
        juce::AudioBuffer<float> block (2, count);
        for (int i = 0; i < count; ++i)
        {
            const auto value = static_cast<float> (reverser.written + i + 1);
            block.setSample (0, i, value);
            block.setSample (1, i, -value);
        }
        reverser.write (block, 0, count);
    }

    std::vector<float> renderLeft (int count, int pieceLength = kMaxBlock)
    {
        juce::AudioBuffer<float> out (2, count);
        out.clear();
        for (int done = 0; done < count; done += pieceLength)
            reverser.render (out, done, std::min (pieceLength, count - done));
        return { out.getReadPointer (0), out.getReadPointer (0) + count };
    }

    twv::Reverser reverser;
};

TEST_F (ReverserFixture, RingHoldsTwoWindowsOneBlockAndSlackBeyondExtra)
{
    EXPECT_EQ (reverser.ringLength, 2 * kMaxWindow + kMaxBlock + 16);
    twv::Reverser withExtra;
    withExtra.prepare (0, 0, 0, 100);
    EXPECT_EQ (withExtra.numChannels, 1);
    EXPECT_EQ (withExtra.ringLength, 100 + 2 + 1 + 16);
    EXPECT_EQ (withExtra.scratch.getNumSamples(), 1);
}

TEST_F (ReverserFixture, VoicePlaysBackwardsFromItsStartWithTheFadeIn)
{
    writePositions (100);
    reverser.begin (99, 10, 4);

    const auto out = renderLeft (20);
    for (int k = 0; k < 14; ++k)
    {
        const float gain = std::min (1.0f, static_cast<float> (k + 1) / 4.0f);
        EXPECT_FLOAT_EQ (out[(size_t) k], static_cast<float> (100 - k) * gain) << "step " << k;
    }
    for (int k = 14; k < 20; ++k)
        EXPECT_EQ (out[(size_t) k], 0.0f) << "a voice plays window + crossfade and no more";
    EXPECT_FALSE (reverser.voices[0].active);
}

TEST_F (ReverserFixture, WindowOfOneWithCrossfadeOnePlaysTwoSamplesAtFullGain)
{
    writePositions (5);
    reverser.begin (4, 1, 1);
    const auto out = renderLeft (4);
    EXPECT_EQ (out, (std::vector<float> { 5.0f, 4.0f, 0.0f, 0.0f }));
}

TEST_F (ReverserFixture, BeginBeforeAnythingWasWrittenPlaysSilenceWhileTheFadeAdvances)
{
    reverser.begin (-1, 8, 4);
    const auto out = renderLeft (6);
    for (float v : out)
        EXPECT_EQ (v, 0.0f);
    EXPECT_EQ (reverser.voices[0].played, 6);
    EXPECT_FALSE (reverser.voices[0].gain.isSmoothing());
    EXPECT_EQ (reverser.voices[0].gain.getCurrentValue(), 1.0f);
}

TEST_F (ReverserFixture, PositionsBeforeTheFirstWriteAreSilent)
{
    writePositions (3);
    reverser.begin (2, 6, 1);
    const auto out = renderLeft (7);
    EXPECT_EQ (out, (std::vector<float> { 3.0f, 2.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f }));
}

TEST_F (ReverserFixture, ConsecutiveWindowsCrossfadeToUnityOnDc)
{
    // The engine's loop in miniature: windows of 20 with a crossfade of 6, each
    // beginning at the newest sample when the last one has run its length.
    constexpr int window = 20;
    constexpr int crossfade = 6;
    juce::AudioBuffer<float> dc (2, 1);
    dc.setSample (0, 0, 1.0f);
    dc.setSample (1, 0, 1.0f);
    juce::AudioBuffer<float> out (2, 1);

    // DC before the first window, so every window has audio behind it.
    for (int n = 0; n < kMaxWindow; ++n)
        reverser.write (dc, 0, 1);

    std::vector<float> played;
    for (int n = 0; n < 200; ++n)
    {
        reverser.write (dc, 0, 1);
        if ((n + 1) % window == 0 && n + 1 >= window)
            reverser.begin (reverser.written - 1, window, crossfade);
        out.clear();
        reverser.render (out, 0, 1);
        played.push_back (out.getSample (0, 0));
    }

    // The first window fades in from silence; from its end on the fades overlap exactly.
    for (int n = 19 + crossfade; n < 200; ++n)
        EXPECT_NEAR (played[(size_t) n], 1.0f, 1e-6f) << "sample " << n;
    EXPECT_NEAR (played[19], 1.0f / crossfade, 1e-7f);
}

TEST_F (ReverserFixture, BeginWhileOneVoiceFadesAndTheOtherPlays)
{
    writePositions (60);
    reverser.begin (59, 30, 8);
    renderLeft (10);
    reverser.begin (49, 30, 8);  // voice 0 fades out, voice 1 plays
    renderLeft (2);
    ASSERT_TRUE (reverser.voices[0].fadingOut);
    ASSERT_TRUE (reverser.voices[1].active);

    reverser.begin (47, 30, 8);
    // The fading voice stopped at once and its slot took the new window; the
    // playing one began its closing fade from full gain.
    EXPECT_TRUE (reverser.voices[0].active);
    EXPECT_FALSE (reverser.voices[0].fadingOut);
    EXPECT_EQ (reverser.voices[0].start, 47);
    EXPECT_TRUE (reverser.voices[1].fadingOut);
    EXPECT_EQ (reverser.lastStart, 47);
    EXPECT_EQ (reverser.lastLength, 30);
}

TEST_F (ReverserFixture, SecondBeginWithinOneCrossfadeCutsTheFadingWindowOff)
{
    writePositions (60);
    reverser.begin (59, 30, 8);  // A on voice 0
    renderLeft (30);
    reverser.begin (29, 30, 8);  // A fades, B on voice 1
    renderLeft (3);
    reverser.begin (26, 30, 8);  // A is cut off, B fades, C on voice 0
    reverser.begin (23, 30, 8);  // B is cut off, C fades, D on voice 1

    EXPECT_TRUE (reverser.voices[0].active);
    EXPECT_TRUE (reverser.voices[0].fadingOut);
    EXPECT_EQ (reverser.voices[0].start, 26);
    EXPECT_TRUE (reverser.voices[1].active);
    EXPECT_FALSE (reverser.voices[1].fadingOut);
    EXPECT_EQ (reverser.voices[1].start, 23);
    EXPECT_EQ (reverser.voices[1].played, 0);
}

TEST_F (ReverserFixture, CutOffVoiceStopsWithoutRamp)
{
    // Silence the cut voice's contribution by giving it constant content, then
    // check that the output drops by its whole remaining share at once.
    juce::AudioBuffer<float> dc (2, 60);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (dc.getWritePointer (c), 1.0f, 60);
    reverser.write (dc, 0, 60);
    reverser.begin (59, 30, 1);
    renderLeft (30);
    reverser.begin (29, 30, 8);  // voice 0 closes over 8
    auto out = renderLeft (2);
    EXPECT_NEAR (out[0] + 0.0f, 7.0f / 8.0f + 1.0f / 8.0f, 1e-6f);
    reverser.begin (27, 30, 8);  // voice 0 is cut off now, voice 1 closes from full gain
    out = renderLeft (1);
    EXPECT_NEAR (out[0], 7.0f / 8.0f + 1.0f / 8.0f, 1e-6f);
    EXPECT_FALSE (reverser.voices[0].fadingOut);  // the slot holds the newest window
    EXPECT_EQ (reverser.voices[0].start, 27);
}

TEST_F (ReverserFixture, RenderingInPiecesMatchesOneLargeRender)
{
    writePositions (100);
    twv::Reverser twin;
    twin.prepare (2, kMaxWindow, kMaxBlock, 0);
    {
        juce::AudioBuffer<float> block (2, 100);
        for (int i = 0; i < 100; ++i)
        {
            block.setSample (0, i, static_cast<float> (i + 1));
            block.setSample (1, i, -static_cast<float> (i + 1));
        }
        twin.write (block, 0, 100);
    }
    reverser.begin (99, 50, 7);
    twin.begin (99, 50, 7);

    const auto inOne = renderLeft (57, 57);  // several scratch chunks inside one call
    std::swap (reverser, twin);
    const auto inPieces = renderLeft (57, 5);
    EXPECT_EQ (inOne, inPieces);
}

TEST_F (ReverserFixture, ReadingAcrossTheRingWrapKeepsPositions)
{
    // Fill past the ring's end so the window straddles the wrap.
    writePositions (reverser.ringLength + 5);
    const auto newest = reverser.written - 1;
    reverser.begin (newest, 12, 1);
    const auto out = renderLeft (12);
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ (out[(size_t) k], static_cast<float> (newest - k + 1)) << "step " << k;
}

TEST_F (ReverserFixture, MonoSourceFillsBothChannelsAndMonoDestinationTakesTheLeft)
{
    juce::AudioBuffer<float> mono (1, 4);
    for (int i = 0; i < 4; ++i)
        mono.setSample (0, i, static_cast<float> (i + 1));
    reverser.write (mono, 0, 4);
    EXPECT_EQ (reverser.ring.getSample (0, 3), 4.0f);
    EXPECT_EQ (reverser.ring.getSample (1, 3), 4.0f);

    reverser.begin (3, 4, 1);
    juce::AudioBuffer<float> monoOut (1, 4);
    monoOut.clear();
    reverser.render (monoOut, 0, 4);
    EXPECT_EQ (monoOut.getSample (0, 0), 4.0f);
    EXPECT_EQ (monoOut.getSample (0, 3), 1.0f);
}

TEST_F (ReverserFixture, SilentSourceClearsTheRingRegion)
{
    writePositions (8);
    reverser.written = 0;  // rewind to overwrite the same region
    juce::AudioBuffer<float> silent (2, 8);
    silent.clear();
    reverser.write (silent, 0, 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (reverser.ring.getSample (0, i), 0.0f);
}

TEST_F (ReverserFixture, FadeOutEndsInExactSilence)
{
    writePositions (60);
    reverser.begin (59, 40, 4);
    renderLeft (10);
    reverser.fadeOut (5);
    const auto out = renderLeft (20);
    for (int k = 5; k < 20; ++k)
        EXPECT_EQ (out[(size_t) k], 0.0f);
    EXPECT_FALSE (reverser.voices[0].active);
    EXPECT_FALSE (reverser.voices[1].active);
}

TEST_F (ReverserFixture, ResetForgetsEverything)
{
    writePositions (30);
    reverser.begin (29, 10, 2);
    reverser.reset();
    EXPECT_EQ (reverser.lastStart, -1);
    EXPECT_EQ (reverser.written, 0);
    for (float v : renderLeft (16))
        EXPECT_EQ (v, 0.0f);
}

} // namespace
