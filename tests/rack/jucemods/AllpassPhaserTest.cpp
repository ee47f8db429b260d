#include "rack/modules/AllpassPhaser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace twv::test
{
namespace
{
struct PhaserCase
{
    double rate;
    int maxBlock;
    std::vector<int> chunks; // chunk lengths, repeated in turn
    float rateHz, depth, centreHz, feedback, mix;
};

template <typename Phaser>
void configure (Phaser& phaser, const PhaserCase& c, bool second)
{
    // The second half of the run moves every setting, so the glides and a new centre are covered.
    phaser.setRate (second ? c.rateHz * 3.0f : c.rateHz);
    phaser.setDepth (second ? 1.0f - c.depth : c.depth);
    phaser.setCentreFrequency (second ? c.centreHz * 0.5f : c.centreHz);
    phaser.setFeedback (second ? -c.feedback : c.feedback);
    phaser.setMix (second ? 1.0f - c.mix : c.mix);
}

template <typename Phaser>
std::vector<float> render (const PhaserCase& c)
{
    Phaser phaser;
    phaser.prepare ({ c.rate, static_cast<juce::uint32> (c.maxBlock), 2 });
    configure (phaser, c, false);
    const int length = static_cast<int> (c.rate / 2);
    juce::AudioBuffer<float> signal (2, length);
    juce::Random random (7);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
            signal.setSample (ch, i, random.nextFloat() - 0.5f);

    size_t chunkIndex = 0;
    bool moved = false;
    for (int start = 0; start < length;)
    {
        if (! moved && start >= length / 2)
        {
            configure (phaser, c, true);
            moved = true;
        }
        const int n = std::min (c.chunks[chunkIndex++ % c.chunks.size()], length - start);
        float* channels[] = { signal.getWritePointer (0, start), signal.getWritePointer (1, start) };
        juce::dsp::AudioBlock<float> block (channels, 2, static_cast<size_t> (n));
        phaser.process (juce::dsp::ProcessContextReplacing<float> (block));
        start += n;
    }
    std::vector<float> out (signal.getReadPointer (0), signal.getReadPointer (0) + length);
    out.insert (out.end(), signal.getReadPointer (1), signal.getReadPointer (1) + length);
    return out;
}
} // namespace

// The phaser slot's own phaser gives the framework's phaser's output bit for bit, whatever the
// block lengths (a sweep update falls anywhere in a block) and however the settings move.
TEST (AllpassPhaser, MatchesTheFrameworkPhaserBitForBit)
{
    const PhaserCase cases[] = {
        { 48000.0, 512, { 512 }, 1.0f, 0.25f, 1000.0f, 0.5f, 0.5f },
        { 44100.0, 64, { 64, 1, 3, 17 }, 5.0f, 0.9f, 300.0f, 0.9f, 1.0f },
        { 96000.0, 2048, { 2048, 2047 }, 0.01f, 0.0f, 8000.0f, -0.7f, 0.2f },
        { 48000.0, 37, { 37, 2, 5 }, 30.0f, 1.0f, 20.0f, 0.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        const auto expected = render<juce::dsp::Phaser<float>> (c);
        const auto actual = render<AllpassPhaser> (c);
        ASSERT_EQ (actual.size(), expected.size());
        EXPECT_EQ (std::memcmp (actual.data(), expected.data(), actual.size() * sizeof (float)), 0)
            << c.rate << " Hz, " << c.rateHz << " Hz sweep, first chunk " << c.chunks.front();
    }
}
} // namespace twv::test
