/*
 * Tests for TapesimSlot, a rack module that runs the tape engine together with a wow and flutter
 * stage. They check the values it reports to the rack, that its pinned host settings are sent once
 * on the first block, and that restoreState hands a snapshot over exactly once on the next process
 * call, even from another thread. They also check that at 32 kHz the engine is inactive and that
 * with one-sample blocks its network is bypassed. ReferenceWowFlutter rebuilds the wow and flutter
 * stage from two Flutter2 effects for exact comparison, while periods and throughSlot measure
 * pitch wobble from zero crossings.
 */
#include "rack/modules/TapesimSlot.h"
#include "TestSignal.h"

#include "airwindows/Effect.h"
#include "core/unit/TidewendUnitTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
using twv::TapesimSlot;
namespace HostParam = spoolwyn::HostParam;


// sine() writes the same tone to both channels; offset is the absolute sample index, so
// consecutive blocks join without a phase jump.
struct Block
{
    explicit Block(int n) : left(static_cast<std::size_t>(n)), right(static_cast<std::size_t>(n)) {}
    void sine(double hz, double rate, int offset, float amplitude = 0.5f)
    {
        for (std::size_t i = 0; i < left.size(); ++i)
            left[i] = right[i] = amplitude * static_cast<float>(std::sin(kTwoPi * hz * static_cast<double>(offset + static_cast<int>(i)) / rate));
    }
    int size() const { return static_cast<int>(left.size()); }
    std::vector<float> left, right;
};

// Knob values as the rack hands them over: wow, flutter, then zeros.
struct Knobs
{
    // Zero-filled up to the rack's maximum; only the first two values are set.
    float values[twv::RackModule::kMaxValues] = {};
    Knobs(float wowPercent, float flutterPercent)
    {
        values[0] = wowPercent;
        values[1] = flutterPercent;
    }
};

void run(TapesimSlot& slot, Block& b, const Knobs& knobs)
{
    slot.process(b.left.data(), b.right.data(), b.size(), knobs.values);
}

TEST(TapesimSlot, ReportsTheRackContract)
{
    TapesimSlot slot;
    // The slot reports zero latency, whole-chunk processing and a flush length of 1000 samples.
    EXPECT_EQ(slot.latency(), 0);
    EXPECT_EQ(slot.chunk(), twv::RackModule::kWholeChunk);
    EXPECT_EQ(slot.flushLength(), 1000);
}

TEST(TapesimSlot, FirstBlockSendsThePinnedSettingsAndLaterBlocksNone)
{
    TapesimSlot slot;
    slot.prepare(48000.0, 512);
    Block b(512);
    run(slot, b, Knobs(50, 50));
    // The first block sends all kNumHostValues host values.
    EXPECT_EQ(slot.hostValuesSent(), TapesimSlot::kNumHostValues);
    // The only setting that differs from a fresh engine: half the saturation.
    EXPECT_FLOAT_EQ(slot.tapeEngine().controls[HostParam::saturation], 4.1f);
    // With saturation at 4.1, the engine's first shaper drive comes out near 1.78513.
    EXPECT_NEAR(slot.tapeEngine().shaperA->drive, 1.78513f, 1e-5f);

    // Five more blocks with the same knobs send nothing further, so the count stays where it was.
    for (int i = 0; i < 5; ++i)
        run(slot, b, Knobs(50, 50));
    EXPECT_EQ(slot.hostValuesSent(), TapesimSlot::kNumHostValues);
}

TEST(TapesimSlot, ARestoreIsHandedOverExactlyOnce)
{
    for (float stored : { 0.0f, 100.0f })
    {
        TapesimSlot slot;
        slot.prepare(48000.0, 256);
        Block b(256);
        run(slot, b, Knobs(50, 50));

        const Knobs unswept(stored, stored); // ignored by the restore
        slot.restoreState(unswept.values);
        slot.restoreState(unswept.values); // a second restore only overwrites the snapshot
        // The handoff stays pending until the next process call.
        EXPECT_TRUE(slot.isHandoffPending());
        EXPECT_EQ(slot.handoffsApplied(), 0);

        // That process call applies the snapshot once; a further block applies none.
        run(slot, b, Knobs(50, 50));
        EXPECT_FALSE(slot.isHandoffPending());
        EXPECT_EQ(slot.handoffsApplied(), 1);
        run(slot, b, Knobs(50, 50));
        EXPECT_EQ(slot.handoffsApplied(), 1);

        // The snapshot carries the pinned settings, so nothing is re-sent.
        EXPECT_EQ(slot.hostValuesSent(), TapesimSlot::kNumHostValues);
        EXPECT_FLOAT_EQ(slot.tapeEngine().controls[HostParam::saturation], 4.1f);
    }
}

TEST(TapesimSlot, RestoreBeforeTheFirstBlockLeavesNothingToSend)
{
    TapesimSlot slot;
    slot.prepare(48000.0, 256);
    // With a restore before any block, the first process applies the snapshot and sends no host
    // values at all, yet saturation still ends at 4.1.
    slot.restoreState(nullptr);
    Block b(256);
    run(slot, b, Knobs(50, 50));
    EXPECT_EQ(slot.handoffsApplied(), 1);
    EXPECT_EQ(slot.hostValuesSent(), 0);
    EXPECT_FLOAT_EQ(slot.tapeEngine().controls[HostParam::saturation], 4.1f);
}

TEST(TapesimSlot, RestoresFromAnotherThreadNeverBlockTheAudioThread)
{
    TapesimSlot slot;
    slot.prepare(48000.0, 128);
    std::atomic<bool> done { false };
    // Fifty restores from a second thread race against the audio blocks.
    std::thread restorer([&] {
        for (int i = 0; i < 50; ++i)
            slot.restoreState(nullptr);
        done = true;
    });

    Block b(128);
    int blocks = 0;
    // At least 10 blocks run, and the loop continues until the restorer is done.
    while (! done.load() || blocks < 10)
    {
        b.sine(440.0, 48000.0, blocks * 128);
        run(slot, b, Knobs(30, 30));
        ++blocks;
    }
    restorer.join();
    // One more block after join picks up any restore still pending.
    run(slot, b, Knobs(30, 30));

    EXPECT_FALSE(slot.isHandoffPending());
    EXPECT_GE(slot.handoffsApplied(), 1);
    // Restores can overwrite one another before a block takes them, so anywhere from 1 to 50
    // handoffs may be applied.
    EXPECT_LE(slot.handoffsApplied(), 50);
    for (float v : b.left)
        ASSERT_TRUE(std::isfinite(v));
}

// Two Flutter2 instances with the slot's own seeds: what the slot's wow and
// flutter stage must produce on its own.
struct ReferenceWowFlutter
{
    explicit ReferenceWowFlutter(double rate)
    {
        wow = ostrel::airwindows::create("Flutter2", { "Tidewend", "rack.tapesim.wow" });
        flutter = ostrel::airwindows::create("Flutter2", { "Tidewend", "rack.tapesim.flutter" });
        for (auto* e : { wow.get(), flutter.get() })
        {
            e->reset();
            e->setSampleRate(rate);
        }
    }
    // Wow and then flutter run in place on the same channel pointers; parameters 1 and 2 stay
    // fixed, and only the depth in parameter 0 changes.
    void run(Block& b, float wowDepth, float flutterDepth)
    {
        float* ch[] = { b.left.data(), b.right.data() };
        wow->setParameter(0, wowDepth);
        wow->setParameter(1, 0.25f);
        wow->setParameter(2, 1.0f);
        wow->process(ch, ch, b.size());
        flutter->setParameter(0, flutterDepth);
        flutter->setParameter(1, 0.5f);
        flutter->setParameter(2, 1.0f);
        flutter->process(ch, ch, b.size());
    }
    std::unique_ptr<ostrel::airwindows::Effect> wow, flutter;
};

struct DepthCase
{
    ostrel::unit::Unit unit;
    float wowPercent;
    float flutterPercent;
};

class WowFlutterDepth : public ::testing::TestWithParam<DepthCase>
{
};

// Below 44.1 kHz the engine is left out, so the slot's output is exactly the
// two effects at the depths the knobs and the unit call for.
TEST_P(WowFlutterDepth, MatchesTheEffectsAtTheExpectedDepth)
{
    const auto c = GetParam();
    constexpr double rate = 32000.0;
    // Deviation entries 16 and 17 of this unit's character scale the wow and flutter depths.
    ostrel::unit::UnitCharacter character(&ostrel::unit::tables::Tidewend::table, c.unit, true);

    TapesimSlot slot;
    slot.unit = &character;
    slot.prepare(rate, 256);
    EXPECT_FALSE(slot.isEngineActive());

    // With a deviation of 1, the percent maps straight to a 0 to 1 depth; otherwise percent/100 is
    // raised to the 4th power, scaled and clamped, then taken back through the 4th root. For
    // example, 50% with a deviation of 2 gives 0.0625·2 = 0.125, and 0.125^0.25 ≈ 0.595.
    auto expectedDepth = [&](float percent, int entry) {
        const double v = character.deviation(entry);
        if (v == 1.0)
            return std::clamp(percent / 100.0f, 0.0f, 1.0f);
        const double t = std::clamp(std::pow(percent / 100.0, 4.0) * v, 0.0, 1.0);
        // The deviated knob value is kept in percent, as the knob itself is.
        const float deviatedPercent = static_cast<float>(100.0 * std::pow(t, 0.25));
        return std::clamp(deviatedPercent / 100.0f, 0.0f, 1.0f);
    };
    ReferenceWowFlutter reference(rate);

    for (int block = 0; block < 40; ++block)
    {
        Block b(256), expected(256);
        b.sine(220.0, rate, block * 256);
        // expected starts as a copy of the input, so both paths process the same samples.
        expected = b;
        run(slot, b, Knobs(c.wowPercent, c.flutterPercent));
        reference.run(expected, expectedDepth(c.wowPercent, 16), expectedDepth(c.flutterPercent, 17));
        // Equality on vectors compares every float exactly.
        ASSERT_EQ(b.left, expected.left) << "block " << block;
        ASSERT_EQ(b.right, expected.right) << "block " << block;
    }
}

// The reference unit at mid and zero depth, plus three other units at mixed and full depths.
INSTANTIATE_TEST_SUITE_P(Units, WowFlutterDepth,
                         ::testing::Values(DepthCase { ostrel::unit::unitReference, 50.0f, 50.0f },
                                           DepthCase { ostrel::unit::unitReference, 0.0f, 0.0f },
                                           DepthCase { ostrel::unit::unit2, 50.0f, 80.0f },
                                           DepthCase { ostrel::unit::unit3, 100.0f, 100.0f },
                                           DepthCase { ostrel::unit::unit1, 0.0f, 100.0f }));

TEST(TapesimSlot, EngineIsBypassedAt32kHz)
{
    TapesimSlot slot;
    slot.prepare(32000.0, 256);
    Block b(256);
    b.sine(1000.0, 32000.0, 0);
    const auto input = b.left;
    for (int i = 0; i < 4; ++i)
    {
        // All four rounds feed the same sine, and only the last round's output is checked.
        b.left = b.right = input;
        run(slot, b, Knobs(0, 0));
    }
    // Depth 0 reads the sample just written: only the effects' dither is left.
    for (std::size_t i = 0; i < input.size(); ++i)
        EXPECT_NEAR(b.left[i], input[i], 1e-6f);
    EXPECT_FALSE(slot.isEngineActive());

    TapesimSlot at48k;
    // The same prepare at 48 kHz leaves the engine active.
    at48k.prepare(48000.0, 256);
    EXPECT_TRUE(at48k.isEngineActive());
}

TEST(TapesimSlot, OneSampleHostBlocksRunWithoutTheNetwork)
{
    TapesimSlot slot;
    slot.prepare(48000.0, 1);
    // A maximum block of one sample leaves the engine with bypassAll set.
    EXPECT_TRUE(slot.tapeEngine().bypassAll);
    std::vector<float> in(200), l(200), r(200);
    for (std::size_t i = 0; i < in.size(); ++i)
        in[i] = 0.3f * static_cast<float>(std::sin(0.05 * static_cast<double>(i)));
    const Knobs knobs(0, 0);
    for (std::size_t i = 0; i < in.size(); ++i)
    {
        l[i] = r[i] = in[i];
        // Each sample runs as its own one-sample block; with both knobs at 0 the output must match
        // the input within 1e-6.
        slot.process(&l[i], &r[i], 1, knobs.values);
    }
    for (std::size_t i = 0; i < in.size(); ++i)
        EXPECT_NEAR(l[i], in[i], 1e-6f);
}

// Lengths of whole periods between rising zero crossings, in samples.
std::vector<double> periods(const std::vector<float>& x, std::size_t from)
{
    std::vector<double> crossings;
    for (std::size_t i = from + 1; i < x.size(); ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
            crossings.push_back(static_cast<double>(i - 1) + x[i - 1] / (x[i - 1] - x[i]));
    std::vector<double> result;
    for (std::size_t i = 1; i < crossings.size(); ++i)
        result.push_back(crossings[i] - crossings[i - 1]);
    return result;
}

std::vector<float> throughSlot(float wowPercent, float flutterPercent, double hz, double rate, int seconds)
{
    TapesimSlot slot;
    slot.prepare(rate, 512);
    std::vector<float> out;
    // Only whole 512-sample blocks are run: 48 kHz for 2 s gives 187 blocks, or 95744 samples, and
    // the remainder is dropped.
    const int blocks = static_cast<int>(rate) * seconds / 512;
    for (int k = 0; k < blocks; ++k)
    {
        Block b(512);
        b.sine(hz, rate, k * 512, 0.25f);
        run(slot, b, Knobs(wowPercent, flutterPercent));
        out.insert(out.end(), b.left.begin(), b.left.end());
    }
    return out;
}

TEST(TapesimSlot, WowAndFlutterAtZeroLeavePitchUntouched)
{
    constexpr double rate = 48000.0, hz = 480.0; // exactly 100 samples a period
    // Periods are measured from half a second on; every one of them must be 100 samples to within
    // 1e-3.
    const auto steady = periods(throughSlot(0.0f, 0.0f, hz, rate, 2), static_cast<std::size_t>(rate / 2));
    ASSERT_GT(steady.size(), 100u);
    for (double p : steady)
        ASSERT_NEAR(p, rate / hz, 1e-3);

    // The same tone with both knobs up wobbles by whole fractions of a sample.
    const auto wobbly = periods(throughSlot(100.0f, 100.0f, hz, rate, 2), static_cast<std::size_t>(rate / 2));
    double worst = 0.0;
    for (double p : wobbly)
        worst = std::max(worst, std::fabs(p - rate / hz));
    // With both knobs at 100, at least one period must be off by more than 0.05 samples.
    EXPECT_GT(worst, 0.05);
}

TEST(TapesimSlot, FlushRunsOnlyWowAndFlutter)
{
    TapesimSlot slot;
    slot.prepare(48000.0, 256);
    Block b(256);
    b.sine(200.0, 48000.0, 0);
    run(slot, b, Knobs(50, 50));
    const auto sentBefore = slot.hostValuesSent();
    // The subsonic filter's first-stage state is recorded after one block; flush must leave both
    // it and the count of sent host values unchanged.
    const float stateBefore = slot.tapeEngine().subsonic->stage1.z1[0];

    for (int i = 0; i < 4; ++i)
    {
        // Four flushes of 250 samples add up to the 1000 that flushLength reports.
        Block silence(250);
        slot.flush(silence.left.data(), silence.right.data(), silence.size());
    }
    EXPECT_EQ(slot.tapeEngine().subsonic->stage1.z1[0], stateBefore);
    EXPECT_EQ(slot.hostValuesSent(), sentBefore);
}

TEST(TapesimSlot, SoakWithSweptKnobsAndRestoresStaysFinite)
{
    TapesimSlot slot;
    slot.prepare(96000.0, 1024);
    unsigned seed = 7;
    // A 32-bit linear congruential step; seed >> 8 keeps 24 bits, so dividing by 8388608 and
    // subtracting 1 gives noise in [-1, 1).
    auto noise = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
    };
    for (int round = 0; round < 400; ++round)
    {
        // Block sizes vary from 1 to 1024; round 11, for example, gives 1067 mod 1024 + 1 = 44.
        const int n = 1 + (round * 97) % 1024;
        Block b(n);
        // Every ninth round scales the noise by 100, far past full scale.
        const float scale = round % 9 == 0 ? 100.0f : 1.0f;
        for (int i = 0; i < n; ++i)
        {
            b.left[static_cast<std::size_t>(i)] = noise() * scale;
            b.right[static_cast<std::size_t>(i)] = noise() * scale;
        }
        // A restore every 50 rounds, taken up by the process call that follows.
        if (round % 50 == 0)
            slot.restoreState(nullptr);
        run(slot, b, Knobs(static_cast<float>(round % 101), static_cast<float>((round * 3) % 101)));
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(std::isfinite(b.left[static_cast<std::size_t>(i)]) && std::isfinite(b.right[static_cast<std::size_t>(i)]))
                << "round " << round;
    }
}

} // namespace
