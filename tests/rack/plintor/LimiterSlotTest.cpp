/*
 * Checks LimiterSlot, the rack slot around the plintor stream. The tests cover the latency, chunk
 * and flush length it reports, how its threshold and release knobs map onto every band's engine
 * settings, the unit's deviation of the release, output levels, flushing, and processing without
 * allocation. The process helper runs a Stereo through a slot in blocks with the two knobs filled
 * in, and runFresh gives each run its own newly prepared slot so that runs compared with each
 * other start alike. Engine values are read back through engineSettings, indexed with
 * plintor::bandSetting.
 */
#include "SignalTools.h"
#include "support/AllocationCounter.h"

#include "core/unit/TidewendUnitTable.h"
#include "rack/modules/LimiterSlot.h"

#include <gtest/gtest.h>

#include <memory>

using namespace plintor_test;
using twv::LimiterSlot;

namespace
{
namespace unitTable = ostrel::unit::tables::Tidewend;

constexpr int kBlock = 512;

// Takes the signal by value, processes that copy in place in blocks, and returns it. The last
// block is shorter when the length is not a multiple of the block size. The unused knob slots stay
// zero.
Stereo process (LimiterSlot& slot, Stereo signal, float thresholdDb, float releaseMs, int block = kBlock)
{
    const float knobs[twv::RackModule::kMaxValues] = { thresholdDb, releaseMs, 0.0f, 0.0f };
    const int length = static_cast<int> (signal.left.size());
    for (int start = 0; start < length; start += block)
        slot.process (signal.left.data() + start, signal.right.data() + start, std::min (block, length - start), knobs);
    return signal;
}

Stereo runFresh (const Stereo& in, float thresholdDb, float releaseMs = 10.0f, double fs = 48000.0)
{
    auto slot = std::make_unique<LimiterSlot>();
    slot->prepare (fs, kBlock);
    return process (*slot, in, thresholdDb, releaseMs);
}

double settingOf (const LimiterSlot& slot, int firstEntry, int band)
{
    // Looks up one band's entry for a per-band setting in the slot's current engine settings.
    return slot.engineSettings()[static_cast<std::size_t> (plintor::bandSetting (firstEntry, band))];
}
} // namespace

TEST (LimiterSlot, ReportsItsLookAheadWholeChunksAndTailAtEveryRate)
{
    for (const double fs : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        LimiterSlot slot;
        slot.prepare (fs, 256);
        // The same figures at all four rates, so latency and flush length are counted in samples,
        // not time. A chunk of 1 << 30 is larger than any buffer, so a caller that splits work by
        // chunk() never splits this slot's calls.
        EXPECT_EQ (slot.latency(), 4220);
        EXPECT_EQ (slot.chunk(), 1 << 30);
        EXPECT_EQ (slot.flushLength(), 8316);
    }
}

struct KnobCase
{
    float value;
    double setting;
};

TEST (LimiterSlot, KnobsMapOntoTheEngineScales)
{
    // Thresholds: -25 (1 - x)^2 dB inverted, clamped to the engine's 25 dB.
    const KnobCase thresholds[] = { { 0.0f, 1.0 }, { -1.0f, 0.8 }, { -4.0f, 0.6 }, { -24.0f, 1.0 - std::sqrt (24.0) / 5.0 },
                                    { -25.0f, 0.0 }, { 3.0f, 1.0 }, { -40.0f, 0.0 } };
    for (const KnobCase& c : thresholds)
        EXPECT_NEAR (LimiterSlot::thresholdSetting (c.value), c.setting, 1e-9) << c.value << " dB";

    // Releases: 10^(5 (x - 1)) s inverted.
    const KnobCase releases[] = { { 1.0f, 0.4 }, { 10.0f, 0.6 }, { 100.0f, 0.8 }, { 1000.0f, 1.0 }, { 5000.0f, 1.0 },
                                  { 0.0f, 0.0 }, { -5.0f, 0.0 } };
    for (const KnobCase& c : releases)
        EXPECT_NEAR (LimiterSlot::releaseSetting (c.value), c.setting, 1e-6) << c.value << " ms";
}

TEST (LimiterSlot, EveryBandGetsTheKnobsAndTheRestStaysAtTheDefaults)
{
    LimiterSlot slot;
    slot.prepare (48000.0, kBlock);
    // Before any process call the slot holds exactly the stream defaults.
    EXPECT_EQ (slot.engineSettings(), plintor::streamDefaults());

    process (slot, { std::vector<float> (64, 0.0f), std::vector<float> (64, 0.0f) }, -9.0f, 100.0f);
    plintor::StreamSettings expected = plintor::streamDefaults();
    for (int band = 0; band < plintor::kBandCount; ++band)
    {
        // -9 dB gives 1 - 3/5 = 0.4 and 100 ms gives 0.8 in every band. The expected copy then
        // checks that no other entry moved.
        EXPECT_NEAR (settingOf (slot, plintor::kSettingBandThreshold, band), 0.4, 1e-9);
        EXPECT_NEAR (settingOf (slot, plintor::kSettingBandRelease, band), 0.8, 1e-6);
        expected[static_cast<std::size_t> (plintor::bandSetting (plintor::kSettingBandThreshold, band))] =
            settingOf (slot, plintor::kSettingBandThreshold, band);
        expected[static_cast<std::size_t> (plintor::bandSetting (plintor::kSettingBandRelease, band))] =
            settingOf (slot, plintor::kSettingBandRelease, band);
    }
    EXPECT_EQ (slot.engineSettings(), expected);
}

TEST (LimiterSlot, UnitDeviatesTheReleaseWithinItsRange)
{
    const auto& entry = unitTable::table.entries[unitTable::limiterRelease];
    // The checks below treat the unit's release entry as a multiplying factor, so the test stops
    // if the table gives it an additive part.
    ASSERT_EQ (entry.additive, 0);

    for (const ostrel::unit::Unit u : { ostrel::unit::unit1, ostrel::unit::unit2, ostrel::unit::unit3 })
    {
        const ostrel::unit::UnitCharacter character (&unitTable::table, u, false);
        const double factor = entry.value[ostrel::unit::rowLinked][u];
        LimiterSlot slot;
        // The unit is attached before prepare, and the release is scaled on each process call that
        // follows.
        slot.unit = &character;
        slot.prepare (48000.0, kBlock);
        const Stereo silence { std::vector<float> (32, 0.0f), std::vector<float> (32, 0.0f) };

        process (slot, silence, -3.0f, 10.0f);
        // 10 ms is scaled by the unit's factor, whatever its direction.
        EXPECT_NEAR (settingOf (slot, plintor::kSettingBandRelease, 0), LimiterSlot::releaseSetting (static_cast<float> (10.0 * factor)), 1e-6)
            << "unit " << u;

        // A factor above 1 cannot push the longest release past 100 ms.
        process (slot, silence, -3.0f, 100.0f);
        // Checked on band 2: 100 ms times the factor, held at 100 ms when the factor is above 1.
        const float expected = std::min (100.0f, static_cast<float> (100.0 * factor));
        EXPECT_NEAR (settingOf (slot, plintor::kSettingBandRelease, 2), LimiterSlot::releaseSetting (expected), 1e-6) << "unit " << u;
    }

    // The reference unit leaves the release alone, unclamped.
    LimiterSlot plain;
    plain.prepare (48000.0, kBlock);
    process (plain, { std::vector<float> (32, 0.0f), std::vector<float> (32, 0.0f) }, -3.0f, 300.0f);
    // Without a unit the 300 ms knob passes through whole, above the 100 ms cap that applies under
    // a unit.
    EXPECT_NEAR (settingOf (plain, plintor::kSettingBandRelease, 1), LimiterSlot::releaseSetting (300.0f), 1e-9);
}

TEST (LimiterSlot, ThresholdHoldsEveryBandAtItsLevelWithoutMakeUp)
{
    // A 100 Hz tone with a 3 kHz partial and some side, 3 dB over full scale.
    constexpr double fs = 48000.0;
    constexpr int kLength = 40000;
    Stereo in { sine (100.0, fs, 1.0, kLength), sine (100.0, fs, 1.0, kLength) };
    const std::vector<float> upper = sine (3000.0, fs, 0.4, kLength);
    for (std::size_t i = 0; i < in.left.size(); ++i)
    {
        in.left[i] += upper[i];
        in.right[i] += 0.8f * upper[i];
    }

    // At 0 dB the bands stay out of the way of a quiet signal and only the ceiling acts.
    const Stereo quietIn { sine (100.0, fs, 0.5, 12000), sine (100.0, fs, 0.5, 12000) };
    const Stereo quiet = runFresh (quietIn, 0.0f);
    for (std::size_t i = LimiterSlot::kLatency; i < quiet.left.size(); ++i)
        ASSERT_NEAR (quiet.left[i], kUnityGain * quietIn.left[i - LimiterSlot::kLatency], 1e-5f) << "at " << i;

    const Stereo loud = runFresh (in, 0.0f);
    // The 3 dB hot mix must stay at or under the ceiling, yet still peak above 0.97 once settled,
    // from sample 20000.
    EXPECT_LE (samplePeak (loud.left), plintor::kCeiling);
    EXPECT_GT (samplePeak (loud.left, 20000), 0.97f);

    // A low tone 3 dB over full scale is held at -24 dB and not raised again.
    const std::vector<float> low = sine (100.0, fs, 1.4, kLength);
    const Stereo held = runFresh ({ low, low }, -24.0f, 100.0f);
    // A 1.4 sine, 3 dB over full scale, settles at -24 dB within 0.5 dB, showing that no make-up
    // gain brings it back up.
    EXPECT_NEAR (20.0f * std::log10 (samplePeak (held.left, 20000)), -24.0f, 0.5f);
}

TEST (LimiterSlot, ThresholdsBeyondTheScaleActAsItsEnds)
{
    const Stereo in { noise (2.0, 10000, 41), noise (2.0, 10000, 42) };
    // Out-of-range thresholds give bit-identical output to the ends of the scale: +6 dB acts as 0
    // dB and -60 dB acts as -25 dB.
    EXPECT_EQ (runFresh (in, 6.0f).left, runFresh (in, 0.0f).left);
    EXPECT_EQ (runFresh (in, -60.0f).left, runFresh (in, -25.0f).left);
}

TEST (LimiterSlot, FlushDrainsTheLookAheadThenFallsSilent)
{
    LimiterSlot slot;
    slot.prepare (48000.0, kBlock);
    const Stereo loud = process (slot, { noise (3.0, 10000, 51), noise (3.0, 10000, 52) }, -6.0f, 50.0f);
    ASSERT_GT (samplePeak (loud.left), 0.1f);

    std::vector<float> left (LimiterSlot::kFlushLength, 0.0f), right (LimiterSlot::kFlushLength, 0.0f);
    // Allocations are counted around the flush loop only, so flushing in 512-sample pieces must
    // not allocate.
    const long before = twv::test::allocationsOnThisThread();
    for (int start = 0; start < LimiterSlot::kFlushLength; start += kBlock)
        slot.flush (left.data() + start, right.data() + start, std::min (kBlock, LimiterSlot::kFlushLength - start));
    EXPECT_EQ (twv::test::allocationsOnThisThread(), before);

    // The last 4220 samples of the passage come out, then the crossover's short ring, then nothing.
    const std::vector<float> drained (left.begin(), left.begin() + LimiterSlot::kLatency);
    // The tail end of the drained look-ahead must still hold the loud passage.
    EXPECT_GT (samplePeak (drained, LimiterSlot::kLatency - 200), 0.1f);
    const std::vector<float> tail (left.begin() + LimiterSlot::kLatency + 1000, left.end());
    // From 1000 samples past the drained look-ahead the output must be below 1e-6.
    EXPECT_LT (samplePeak (tail), 1e-6f);
}

TEST (LimiterSlot, ProcessingAllocatesNothingAtAnyBlockSize)
{
    LimiterSlot slot;
    // Prepared for 1024-sample blocks, the largest size used below.
    slot.prepare (44100.0, 1024);
    Stereo signal { noise (2.0, 9000, 61), noise (2.0, 9000, 62) };
    const long before = twv::test::allocationsOnThisThread();
    for (const int block : { 1, 7, 333, 1024 })
        signal = process (slot, std::move (signal), -12.0f, 20.0f, block);
    EXPECT_EQ (twv::test::allocationsOnThisThread(), before);
    for (float x : signal.left)
        ASSERT_TRUE (std::isfinite (x));
}
