#include "SignalMeasure.h"
#include "rack/quenta/QuentaEngine.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine_test;

namespace
{

// A chopper as the tremolo slot sets it up on its first prepare.
QuentaEngine chopper (double speedPercent, double depthPercent)
{
    QuentaEngine engine;
    engine.sampleRate = kTestRate;
    engine.period = 1.0 - speedPercent / 100.0;
    engine.floor = 1.0 - depthPercent / 100.0;
    engine.gate = 1.0;
    engine.gateSmooth = 0.004;
    engine.gainSmooth = 1.0;
    return engine;
}

// Gain envelope: a constant 1 through the chopper in blocks.
std::vector<float> envelope (QuentaEngine& engine, double seconds, int block)
{
    std::vector<float> left (static_cast<size_t> (seconds * kTestRate), 1.0f), right = left;
    const int length = static_cast<int> (left.size());
    for (int start = 0; start < length; start += block)
    {
        float* channels[2] = { left.data() + start, right.data() + start };
        engine.process (channels, 2, std::min (block, length - start));
    }
    return left;
}

// Start times of the dips: where the envelope turns from rising to falling.
std::vector<int> dipStarts (const std::vector<float>& env)
{
    std::vector<int> starts;
    for (size_t i = 2; i < env.size(); ++i)
        if (env[i] < env[i - 1] && env[i - 1] >= env[i - 2])
            starts.push_back (static_cast<int> (i));
    return starts;
}
} // namespace

TEST (QuentaEngine, CycleTimeFollowsSpeed)
{
    struct Case
    {
        double speed, cycle;
    };
    for (const Case& c : { Case { 100.0, 0.22 }, Case { 0.0, 1.0 }, Case { 50.0, 0.61 } })
        EXPECT_NEAR (chopper (c.speed, 100.0).cycleSeconds(), c.cycle, 1e-12) << c.speed;
}

// Speed 0, depth 100: 0.9 s cycles, open long enough to reach unity, then a
// dip towards silence over the last 100 ms.
TEST (QuentaEngine, SlowChopDipsEveryNineTenthsOfASecond)
{
    auto engine = chopper (0.0, 100.0);
    const auto env = envelope (engine, 4.0, 64);
    const auto starts = dipStarts (env);
    ASSERT_GE (starts.size(), 3u);
    for (size_t i = 1; i < starts.size(); ++i)
        EXPECT_NEAR ((starts[i] - starts[i - 1]) / kTestRate, 0.9, 64.0 / kTestRate);

    const size_t dip = static_cast<size_t> (starts[1]);
    float lowest = 1.0f;
    for (size_t i = dip; i < dip + static_cast<size_t> (0.1 * kTestRate); ++i)
        lowest = std::min (lowest, env[i]);
    EXPECT_LT (lowest, 0.15f);
    EXPECT_GT (env[dip - 1], 0.95f);
}

// Speed 100, depth 100: 0.12 s cycles, gated down for 0.1 s of each.
TEST (QuentaEngine, FastChopStaysMostlyClosed)
{
    auto engine = chopper (100.0, 100.0);
    const auto env = envelope (engine, 2.0, 32);
    const auto starts = dipStarts (env);
    ASSERT_GE (starts.size(), 5u);
    for (size_t i = 2; i < starts.size(); ++i)
        EXPECT_NEAR ((starts[i] - starts[i - 1]) / kTestRate, 0.12, 32.0 / kTestRate);
    double mean = 0.0;
    for (size_t i = env.size() / 2; i < env.size(); ++i)
        mean += env[i];
    mean /= static_cast<double> (env.size() / 2);
    EXPECT_LT (mean, 0.5);
}

TEST (QuentaEngine, NoDepthSettlesAtUnity)
{
    auto engine = chopper (70.0, 0.0);
    const auto env = envelope (engine, 3.0, 128);
    EXPECT_NEAR (env.back(), 1.0f, 1e-4f);
    EXPECT_GT (*std::min_element (env.begin() + static_cast<long> (2 * kTestRate), env.end()), 0.999f);
}

// Mono advances the smoothers twice per frame too: the left channel of a mono
// run matches the left channel of a stereo run.
TEST (QuentaEngine, MonoAdvancesLikeStereo)
{
    auto stereo = chopper (40.0, 80.0);
    auto mono = chopper (40.0, 80.0);
    std::vector<float> l (4800, 1.0f), r = l, m = l;
    for (int start = 0; start < 4800; start += 100)
    {
        float* both[2] = { l.data() + start, r.data() + start };
        float* single[1] = { m.data() + start };
        stereo.process (both, 2, 100);
        mono.process (single, 1, 100);
    }
    EXPECT_EQ (l, m);
}

TEST (QuentaEngine, OffGateLeavesBufferUntouched)
{
    auto engine = chopper (50.0, 50.0);
    engine.on = false;
    std::vector<float> l (256, 0.5f), r = l;
    float* channels[2] = { l.data(), r.data() };
    engine.process (channels, 2, 256);
    EXPECT_EQ (engine.gate, 0.0);
    EXPECT_EQ (l, std::vector<float> (256, 0.5f));
}
