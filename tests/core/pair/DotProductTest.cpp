#include "core/DotProduct.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
// The samples of a test set: random values of every size, with the odd zero or subnormal in
// between. Finite ones only: where two different NaNs meet, which one an addition passes on
// depends on the order the compiler gave its operands, not on the arithmetic (the converters'
// input is finite throughout).
std::vector<float> samplesOf (std::mt19937& generator, int count)
{
    std::uniform_real_distribution<float> unit (-1.0f, 1.0f);
    std::uniform_int_distribution<int> exponent (-140, 60);
    std::vector<float> samples (static_cast<size_t> (count));
    for (auto& sample : samples)
        sample = std::ldexp (unit (generator), exponent (generator));
    const float specials[] = { 0.0f, -0.0f, std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::min() };
    std::uniform_int_distribution<int> place (0, count - 1);
    for (const float special : specials)
        if (std::uniform_int_distribution<int> (0, 3) (generator) == 0)
            samples[static_cast<size_t> (place (generator))] = special;
    return samples;
}

bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof a) == 0;
}
} // namespace

// Two stereo dot products taken together (side by side in wide registers where the processor has
// them) give each the bits it gets alone.
TEST (DotProduct, TwoAtOnceGiveTheBitsOfEachAlone)
{
    std::mt19937 generator (5);
    for (const int count : { 8, 200, 64 })
        for (int trial = 0; trial < 200; ++trial)
        {
            const auto weightsA = samplesOf (generator, count), leftA = samplesOf (generator, count),
                       rightA = samplesOf (generator, count);
            const auto weightsB = samplesOf (generator, count), leftB = samplesOf (generator, count),
                       rightB = samplesOf (generator, count);
            float together[4] {};
            ostdsp::dotStereoTwice (weightsA.data(), leftA.data(), rightA.data(), weightsB.data(), leftB.data(),
                                    rightB.data(), count, together);
            float alone[4] {};
            ostdsp::dotStereo (weightsA.data(), leftA.data(), rightA.data(), count, alone[0], alone[1]);
            ostdsp::dotStereo (weightsB.data(), leftB.data(), rightB.data(), count, alone[2], alone[3]);
            for (int k = 0; k < 4; ++k)
                ASSERT_TRUE (sameBits (together[k], alone[k])) << count << " taps, trial " << trial << ", result " << k;
        }
}
