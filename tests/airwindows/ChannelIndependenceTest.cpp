// The stereo ports whose channels never meet: what one channel plays depends on its own input
// alone, bit for bit, whatever the other channel carries. Both channels share a register in
// these ports, so a lane taken from the wrong channel, or a shared tape head used after the two
// heads have drifted apart, shows here as a channel that follows its neighbour.

#include "EffectHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace ostrel::airwindows::test
{
namespace
{

// One stretch of a render: the parameters set before it, by index, and its length.
struct Stretch
{
    std::vector<std::pair<int, float>> settings;
    std::size_t length;
};

struct IndependenceCase
{
    const char* label;
    const char* effect;
    double sampleRate;
    std::size_t blockSize;
    std::vector<Stretch> stretches;
};

// The case's render of one input, its settings changing between stretches.
template <typename Sample>
Stereo<Sample> renderStretches(const IndependenceCase& c, const Stereo<Sample>& input)
{
    auto effect = makeEffect(c.effect, c.sampleRate);
    Stereo<Sample> output;
    std::size_t start = 0;
    for (const auto& stretch : c.stretches)
    {
        for (const auto& [index, value] : stretch.settings)
            effect->setParameter(index, value);
        Stereo<Sample> part(stretch.length);
        std::copy_n(input.left.begin() + static_cast<std::ptrdiff_t>(start), stretch.length, part.left.begin());
        std::copy_n(input.right.begin() + static_cast<std::ptrdiff_t>(start), stretch.length, part.right.begin());
        const auto rendered = render(*effect, part, c.blockSize);
        output.left.insert(output.left.end(), rendered.left.begin(), rendered.left.end());
        output.right.insert(output.right.end(), rendered.right.begin(), rendered.right.end());
        start += stretch.length;
    }
    return output;
}

template <typename Sample>
void expectChannelsIndependent(const IndependenceCase& c)
{
    std::size_t length = 0;
    for (const auto& stretch : c.stretches)
        length += stretch.length;

    // Two inputs that share their right channel, and two that share their left one.
    const auto first = noise<Sample>(length, 11, 0.5);
    const auto second = noise<Sample>(length, 12, 0.5);
    Stereo<Sample> sameRight = second;
    sameRight.right = first.right;
    Stereo<Sample> sameLeft = second;
    sameLeft.left = first.left;

    const auto reference = renderStretches(c, first);
    EXPECT_TRUE(renderStretches(c, sameRight).right == reference.right) << c.label << ": right follows the left input";
    EXPECT_TRUE(renderStretches(c, sameLeft).left == reference.left) << c.label << ": left follows the right input";
}

// TapeDelay2: 0 Time, 1 Regen, 2 Freq, 3 Reso, 4 Flutter, 5 Dry/Wet. ChorusEnsemble: 0 Speed,
// 1 Range, 2 Dry/Wet. DeBess: 0 Intense, 1 Sharp, 2 Depth, 3 Filter, 4 Sense. Vibrato: 0 Speed,
// 1 Depth, 2 FMSpeed, 3 FMDepth, 4 Inv/Wet. Flutter2: 0 Flutter, 1 Speed, 2 Dry/Wet. TapeDust:
// 0 Dust, 1 Dry/Wet.
const std::vector<IndependenceCase> kCases = {
    {"tape echo, steady", "TapeDelay2", 48000.0, 512, {{{{0, 0.7f}, {1, 0.6f}}, 9000}}},
    // The flutter follows each channel's own energy, so the heads part; with the flutter gone
    // again each channel must keep to its own head.
    {"tape echo, flutter then none", "TapeDelay2", 48000.0, 256,
     {{{{0, 0.8f}, {1, 0.5f}, {4, 0.9f}}, 6000}, {{{4, 0.0f}}, 6000}}},
    {"tape echo, stepping every other sample", "TapeDelay2", 96000.0, 37,
     {{{{0, 0.9f}, {1, 0.7f}, {3, 0.4f}}, 8000}}},
    {"tape echo, half wet", "TapeDelay2", 44100.0, 64, {{{{0, 0.5f}, {5, 0.4f}}, 7000}}},
    {"chorus", "ChorusEnsemble", 48000.0, 512, {{{{0, 0.6f}, {1, 0.7f}, {2, 1.0f}}, 6000}}},
    {"chorus, half wet, no depth", "ChorusEnsemble", 48000.0, 7,
     {{{{1, 0.0f}, {2, 0.5f}}, 3000}, {{{1, 0.4f}}, 3000}}},
    {"de-esser", "DeBess", 48000.0, 512, {{{{0, 0.8f}, {1, 0.5f}}, 6000}}},
    {"de-esser, sense, short blocks", "DeBess", 44100.0, 3,
     {{{{0, 1.0f}, {1, 0.9f}, {4, 1.0f}}, 3000}, {{{1, 0.1f}}, 3000}}},
    {"vibrato", "Vibrato", 48000.0, 512, {{{{0, 0.5f}, {1, 0.7f}}, 6000}}},
    {"vibrato, frequency modulated, half wet", "Vibrato", 44100.0, 37,
     {{{{0, 0.3f}, {1, 0.5f}, {3, 0.6f}, {4, 0.7f}}, 6000}}},
    {"flutter", "Flutter2", 48000.0, 512, {{{{0, 0.8f}, {1, 0.9f}}, 9000}}},
    {"flutter, half wet, short blocks", "Flutter2", 96000.0, 7, {{{{0, 0.5f}, {2, 0.4f}}, 4000}}},
    {"tape dust", "TapeDust", 48000.0, 512, {{{{0, 0.8f}}, 6000}, {{{0, 0.3f}, {1, 0.6f}}, 3000}}},
    // Dust far past its range averages over every tap.
    {"tape dust, out of range", "TapeDust", 44100.0, 64, {{{{0, 40.0f}}, 3000}}},
};

TEST(ChannelIndependence, EachChannelHearsOnlyItsOwnInput)
{
    for (const auto& c : kCases)
    {
        expectChannelsIndependent<float>(c);
        expectChannelsIndependent<double>(c);
    }
}

} // namespace
} // namespace ostrel::airwindows::test
