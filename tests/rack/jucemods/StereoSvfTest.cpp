#include "rack/modules/StereoSvf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace twv::test
{
namespace
{
using FilterType = juce::dsp::StateVariableTPTFilterType;

struct SvfCase
{
    FilterType type;
    double rate;
    float cutoffHz, resonance;
    std::vector<int> chunks; // chunk lengths, repeated in turn
    float level;             // a level low enough lets the states sink to where they snap to zero
};

template <typename Filter>
std::vector<float> render (const SvfCase& c)
{
    Filter filter;
    filter.setType (c.type);
    filter.prepare ({ c.rate, 4096, 2 });
    filter.setCutoffFrequency (c.cutoffHz);
    filter.setResonance (c.resonance);

    const int length = static_cast<int> (c.rate / 4);
    juce::AudioBuffer<float> signal (2, length);
    juce::Random random (11);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
            signal.setSample (ch, i, (random.nextFloat() - 0.5f) * c.level * (i < length / 2 ? 1.0f : 1.0e-6f));

    size_t chunkIndex = 0;
    for (int start = 0; start < length;)
    {
        // Halfway through the cut-off moves, as a swept knob moves it between blocks.
        if (start >= length / 2 && start < length / 2 + c.chunks.front())
            filter.setCutoffFrequency (c.cutoffHz * 0.5f);
        const int n = std::min (c.chunks[chunkIndex++ % c.chunks.size()], length - start);
        float* channels[] = { signal.getWritePointer (0, start), signal.getWritePointer (1, start) };
        juce::dsp::AudioBlock<float> block (channels, 2, static_cast<size_t> (n));
        filter.process (juce::dsp::ProcessContextReplacing<float> (block));
        start += n;
    }
    std::vector<float> out (signal.getReadPointer (0), signal.getReadPointer (0) + length);
    out.insert (out.end(), signal.getReadPointer (1), signal.getReadPointer (1) + length);
    return out;
}
} // namespace

// The rack's stereo state-variable filter gives the framework's filter's output bit for bit, in
// every mode, at any block length, down to the tiny states both snap to zero.
TEST (StereoSvf, MatchesTheFrameworkFilterBitForBit)
{
    const SvfCase cases[] = {
        { FilterType::lowpass, 48000.0, 1000.0f, 2.0f, { 512 }, 1.0f },
        { FilterType::highpass, 44100.0, 2000.0f, 0.70710677f, { 64, 1, 3 }, 1.0f },
        { FilterType::bandpass, 96000.0, 300.0f, 18.0f, { 2048, 37 }, 1.0f },
        { FilterType::lowpass, 48000.0, 19000.0f, 0.1f, { 37, 5 }, 1.0e-3f },
        { FilterType::highpass, 48000.0, 20.0f, 5.0f, { 256 }, 1.0e-2f },
    };
    for (const auto& c : cases)
    {
        const auto expected = render<juce::dsp::StateVariableTPTFilter<float>> (c);
        const auto actual = render<StereoSvf> (c);
        ASSERT_EQ (actual.size(), expected.size());
        EXPECT_EQ (std::memcmp (actual.data(), expected.data(), actual.size() * sizeof (float)), 0)
            << static_cast<int> (c.type) << " at " << c.rate << " Hz, cut-off " << c.cutoffHz;
    }
}
} // namespace twv::test
