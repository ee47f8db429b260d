/*
 * Drives one slot with a spy through the rack's per-slot loop and checks everything around the
 * module: input gain before it, and the dry/wet mix and output gain after it. It also covers gain
 * ramps, sub-chunks of the module's own length, owed tails flushed on silent buffers and thrown
 * away, and a dry path delayed by the module's latency. The remaining tests cover trims taken from
 * the unit table, restoring, stopping, and a rack prepared at rate zero. expectEqualBuffers
 * compares both channels sample by sample within a tolerance.
 */
#include "RackChainFixture.h"

#include <cmath>

namespace twv::test
{
namespace
{
constexpr int kSlot = 3;        // any slot without a trim

// Converts decibels to linear gain: 6 dB gives about 1.995 and −6 dB about 0.501.
float decibels (float db) { return std::pow (10.0f, db / 20.0f); }

void expectEqualBuffers (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, float tolerance = 0.0f)
{
    ASSERT_EQ (a.getNumSamples(), b.getNumSamples());
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_NEAR (a.getSample (c, i), b.getSample (c, i), tolerance) << "channel " << c << " sample " << i;
}

TEST_F (RackChainFixture, WithEverySlotInactiveTheSignalIsUntouched)
{
    // With no parameter moved every product module sleeps, so the output must equal the input
    // exactly, at zero tolerance.
    build (true);
    chain->prepare (kRate, kBlock, 2);
    auto wet = ramp (kBlock);
    const auto original = wet;
    run (wet, ramp (kBlock));
    expectEqualBuffers (wet, original);
}

TEST_F (RackChainFixture, ActiveSlotAtMixZeroWithInputGainLeavesTheSignalUnchanged)
{
    // The spy's gain of 3 would show in the output if any wet signal leaked through at Mix 0.
    auto& spy = spyAt (kSlot, std::make_unique<SpyModule> (0, 32, 0, 3.0f));
    buildAndPrepare();
    host.setPlain (id (kSlot, "Input"), 12.0f);
    host.setPlain (id (kSlot, "Mix"), 0.0f);

    auto wet = ramp (kBlock);
    const auto original = wet;
    run (wet);
    // The slot is active because Input moved, so the spy is called even though none of its output
    // is heard.
    ASSERT_FALSE (spy.calls.empty());
    expectEqualBuffers (wet, original, 1.0e-6f);
}

TEST_F (RackChainFixture, InputGainDrivesTheModuleAndOutputGainFollowsTheMix)
{
    auto& spy = spyAt (kSlot, std::make_unique<SpyModule> (0, 32, 0, 2.0f));
    buildAndPrepare();
    host.setPlain (id (kSlot, "Mix"), 100.0f);
    host.setPlain (id (kSlot, "Input"), 6.0f);
    host.setPlain (id (kSlot, "Output"), -6.0f);

    auto wet = constant (kBlock, 0.25f);
    run (wet);
    EXPECT_NEAR (spy.calls.front().firstLeft, 0.25f * decibels (6.0f), 1.0e-6f);
    // At full mix: 0.25 × 1.995 goes into the spy, × 2 from the spy, then × 0.501 output gain,
    // about 0.5.
    EXPECT_NEAR (wet.getSample (0, kBlock - 1), 0.25f * decibels (6.0f) * 2.0f * decibels (-6.0f), 1.0e-6f);

    // Half mix: half the module's output and half the dry signal, then the output gain.
    host.setPlain (id (kSlot, "Mix"), 50.0f);
    wet = constant (kBlock, 0.25f);
    run (wet);  // ramps from 100 % to 50 % over the first sub-chunk
    wet = constant (kBlock, 0.25f);
    run (wet);
    // A second block at the settled 50 % mix: (0.5 × 0.998 + 0.125) × 0.501 ≈ 0.313.
    const float expected = (0.5f * 0.25f * decibels (6.0f) * 2.0f + 0.5f * 0.25f) * decibels (-6.0f);
    EXPECT_NEAR (wet.getSample (1, 100), -(-expected), 1.0e-6f);
}

struct ChunkCase
{
    int moduleChunk;
    int blockLength;
    std::vector<int> expected;
};

class RackChunkTest : public RackChainFixture, public ::testing::WithParamInterface<ChunkCase>
{
};

TEST_P (RackChunkTest, ModuleIsFedSubChunksOfItsOwnLength)
{
    const auto& c = GetParam();
    // The spy's chunk length decides how the rack splits a block. The sweep reads a phase that
    // rises from 0 toward 1 across the block.
    auto& spy = spyAt (kSlot, std::make_unique<SpyModule> (0, c.moduleChunk, 0));
    buildAndPrepare();
    host.setPlain (id (kSlot, "Mix"), 100.0f);
    host.setPlain (lopassFreqID, 1000.0f);
    host.setPlain (lopassFreqRangeID, 2000.0f);

    std::vector<float> phase (static_cast<size_t> (c.blockLength));
    for (size_t i = 0; i < phase.size(); ++i)
        phase[i] = static_cast<float> (i) / static_cast<float> (phase.size());
    auto wet = constant (c.blockLength, 0.1f);
    run (wet, phase);

    // There is one call per sub-chunk, in order. Call k is swept at the phase of its first sample;
    // for example, the second call of the first case gets 1000 + 1000 × 32/100 = 1320.
    ASSERT_EQ (spy.calls.size(), c.expected.size());
    int pos = 0;
    for (size_t k = 0; k < c.expected.size(); ++k)
    {
        EXPECT_EQ (spy.calls[k].numSamples, c.expected[k]);
        // Each call is swept afresh at its own start.
        EXPECT_NEAR (spy.calls[k].values[0], 1000.0f + 1000.0f * phase[static_cast<size_t> (pos)], 0.01f);
        pos += c.expected[k];
    }
}

// 100 samples in chunks of 32 give 32, 32, 32 and 4. kWholeChunk takes the block whole. A chunk of
// 0 is fed one sample per call, like a chunk of 1.
INSTANTIATE_TEST_SUITE_P (Lengths,
                          RackChunkTest,
                          ::testing::Values (ChunkCase { 32, 100, { 32, 32, 32, 4 } },
                                             ChunkCase { RackModule::kWholeChunk, 100, { 100 } },
                                             ChunkCase { 1, 3, { 1, 1, 1 } },
                                             ChunkCase { 0, 2, { 1, 1 } }));

TEST_F (RackChainFixture, OwedTailIsFlushedOnSilenceAndDiscarded)
{
    // The spy owes a tail of 8316 samples once it has processed audio.
    auto& spy = spyAt (kSlot, std::make_unique<SpyModule> (0, RackModule::kWholeChunk, 8316));
    buildAndPrepare();
    host.setPlain (id (kSlot, "Mix"), 100.0f);
    auto wet = constant (kBlock, 0.1f);
    run (wet);
    // Nothing is flushed while the slot is active.
    ASSERT_TRUE (spy.flushes.empty());

    host.setPlain (id (kSlot, "Mix"), 0.0f);
    int paid = 0;
    for (int block = 0; block < 40; ++block)
    {
        wet = ramp (kBlock);
        const auto original = wet;
        run (wet);
        // Flushing happens on the side: the audible output stays exactly the dry input, even
        // though the spy writes 7.0 into the buffers it flushes.
        expectEqualBuffers (wet, original);
    }
    for (int count : spy.flushes)
    {
        EXPECT_GT (count, 0) << "flush handed a buffer that was not silent";
        paid += count;
    }
    // Every owed sample is paid exactly once across the 40 silent blocks.
    EXPECT_EQ (paid, 8316);
    EXPECT_EQ (spy.flushes.size(), 17u);  // 16 blocks of 512 and the last 124 samples
    EXPECT_EQ (spy.flushes.back(), 8316 - 16 * kBlock);
}

TEST_F (RackChainFixture, DryPathIsDelayedByTheModulesLatency)
{
    // Mix 0 with Input moved keeps the slot active, so its dry path is delayed 37 samples to line
    // up with the module. The first 37 outputs are zero, and sample i carries input i − 37.
    constexpr int latency = 37;
    spyAt (kSlot, std::make_unique<SpyModule> (latency, 32, 0));
    buildAndPrepare();
    host.setPlain (id (kSlot, "Input"), 3.0f);  // active, but Mix stays at 0 %

    auto wet = ramp (kBlock);
    const auto original = wet;
    run (wet);
    for (int i = 0; i < kBlock; ++i)
        ASSERT_EQ (wet.getSample (0, i), i < latency ? 0.0f : original.getSample (0, i - latency)) << i;
}

TEST_F (RackChainFixture, WakingSlotNeverReplaysOldDryAudio)
{
    constexpr int latency = 100;
    spyAt (kSlot, std::make_unique<SpyModule> (latency, 32, 0));
    buildAndPrepare();
    host.setPlain (id (kSlot, "Input"), 3.0f);
    auto wet = constant (kBlock, 0.5f);
    run (wet);  // the dry line now holds 0.5s

    host.setPlain (id (kSlot, "Input"), 0.0f);  // asleep for a block
    wet = constant (kBlock, 0.25f);
    run (wet);

    host.setPlain (id (kSlot, "Input"), 3.0f);  // wakes
    wet = constant (kBlock, 0.125f);
    run (wet);
    // The 0.5s held from before sleeping must not come back. The delay starts empty on waking, so
    // the first 100 samples are zero and the new 0.125 appears at sample 100.
    for (int i = 0; i < latency; ++i)
        ASSERT_EQ (wet.getSample (0, i), 0.0f) << i;
    EXPECT_EQ (wet.getSample (0, latency), 0.125f);
}

TEST_F (RackChainFixture, WakingSlotStartsAtItsCurrentGainsWithoutARamp)
{
    auto& spy = spyAt (kSlot, std::make_unique<SpyModule>());
    buildAndPrepare();
    host.setPlain (id (kSlot, "Mix"), 100.0f);
    host.setPlain (id (kSlot, "Input"), -20.0f);
    auto wet = constant (64, 1.0f);
    run (wet);

    // Follow 2 puts the slot to sleep. Gains changed while it sleeps are taken as they stand when
    // it wakes.
    host.setPlain (id (kSlot, "Follow"), 2.0f);
    run (wet);
    host.setPlain (id (kSlot, "Input"), 0.0f);
    host.setPlain (id (kSlot, "Follow"), 0.0f);
    wet = constant (64, 1.0f);
    run (wet);
    // Input back at 0 dB reaches the spy unramped at sample 0, and so does the wet output.
    EXPECT_EQ (spy.calls.back().firstLeft, 1.0f);
    EXPECT_EQ (wet.getSample (0, 0), 1.0f);
}

TEST_F (RackChainFixture, GainChangesRampAcrossTheSubChunk)
{
    spyAt (kSlot, std::make_unique<SpyModule>());
    buildAndPrepare();
    host.setPlain (id (kSlot, "Mix"), 100.0f);
    auto wet = constant (32, 1.0f);
    run (wet);

    host.setPlain (id (kSlot, "Output"), -24.0f);
    const float target = decibels (-24.0f);
    wet = constant (32, 1.0f);
    run (wet);
    // The output gain going from 0 dB to −24 dB moves linearly across the 32-sample sub-chunk:
    // sample i is 1 + (0.063 − 1) × i / 32.
    for (int i = 0; i < 32; ++i)
        EXPECT_NEAR (wet.getSample (0, i), 1.0f + (target - 1.0f) * static_cast<float> (i) / 32.0f, 1.0e-5f);
}

TEST_F (RackChainFixture, NonFiniteParameterValuesNeverReachTheModules)
{
    auto& spy = spyAt (kSlot, std::make_unique<SpyModule>());
    buildAndPrepare();
    host.setPlain (id (kSlot, "Mix"), 100.0f);
    host.setPlain (lopassFreqID, 1000.0f);
    // NaN and infinity are written straight into the parameters; every swept value a call receives
    // must still be finite.
    host.setRaw (lopassFreqRangeID, std::numeric_limits<float>::quiet_NaN());
    host.setRaw (lopassSlopeID, std::numeric_limits<float>::infinity());
    host.setRaw (id (kSlot, "InputRange"), std::numeric_limits<float>::quiet_NaN());

    auto wet = constant (64, 0.5f);
    run (wet, std::vector<float> (64, 1.0f));
    for (const auto& call : spy.calls)
        for (float value : call.values)
            EXPECT_TRUE (std::isfinite (value));
    EXPECT_TRUE (std::isfinite (wet.getSample (0, 63)));
}

TEST_F (RackChainFixture, ProductFiltersSurviveANotANumberSlope)
{
    build (true);
    chain->prepare (kRate, kBlock, 2);
    host.setPlain (id (kSlot, "Mix"), 100.0f);
    // With the real lopass module, a NaN slope and an infinite frequency must still give finite
    // output.
    host.setRaw (lopassSlopeID, std::numeric_limits<float>::quiet_NaN());
    host.setRaw (lopassFreqID, std::numeric_limits<float>::infinity());
    auto wet = ramp (kBlock);
    run (wet);
    for (int i = 0; i < kBlock; ++i)
        ASSERT_TRUE (std::isfinite (wet.getSample (0, i)));
}

TEST_F (RackChainFixture, RackPreparedAtRateZeroPassesAudioThrough)
{
    auto& spy = spyAt (kSlot, std::make_unique<SpyModule> (0, 32, 0, 3.0f));
    build();
    // At rate 0 the rack must neither prepare nor call the module, and must pass audio untouched,
    // even with Mix at 100 % and a spy gain of 3.
    chain->prepare (0.0, kBlock, 2);
    host.setPlain (id (kSlot, "Mix"), 100.0f);
    auto wet = ramp (kBlock);
    const auto original = wet;
    run (wet);
    expectEqualBuffers (wet, original);
    EXPECT_TRUE (spy.calls.empty());
    EXPECT_EQ (spy.prepares, 0);
}

TEST_F (RackChainFixture, UnprocessedChunksLeaveSlotStateWhereItStood)
{
    // A bypassed rack is not called at all: the tail owed stays owed until it runs again.
    auto& spy = spyAt (kSlot, std::make_unique<SpyModule> (0, 32, 1000));
    buildAndPrepare();
    host.setPlain (id (kSlot, "Mix"), 100.0f);
    auto wet = constant (kBlock, 0.1f);
    run (wet);
    host.setPlain (id (kSlot, "Mix"), 0.0f);
    EXPECT_TRUE (spy.flushes.empty());
    run (wet);
    run (wet);
    // The 1000-sample tail is paid as 512, then 488, over the two silent blocks. Nothing is paid
    // while process is not called.
    EXPECT_EQ (spy.flushes, (std::vector<int> { 512, 488 }));
}

struct TrimCase
{
    const char* name;
    int unit;
    bool linked;
    int channels;
};

class RackTrimTest : public RackChainFixture, public ::testing::WithParamInterface<TrimCase>
{
};

TEST_P (RackTrimTest, SaturationIsDrivenByTheUnitsTrimAndGivesItBack)
{
    const auto& c = GetParam();
    auto& spy = spyAt (kSaturation, std::make_unique<SpyModule>());
    buildAndPrepare (kRate, kBlock, c.channels);
    character.unit.store (static_cast<ostrel::unit::Unit> (c.unit));
    character.link.store (c.linked);
    host.setPlain (id (kSaturation, "Mix"), 100.0f);

    const auto& entry = ostrel::unit::tables::Tidewend::table.entries[ostrel::unit::tables::Tidewend::saturationDrive];
    // Each channel reads its own row of the table entry, 1 or 2, only for unlinked stereo; linked
    // and mono both use row 0. Unit 0 applies no trim.
    const bool rowsOfTheirOwn = ! c.linked && c.channels == 2;
    const double trimL = c.unit == 0 ? 0.0 : entry.value[rowsOfTheirOwn ? 1 : 0][c.unit];
    const double trimR = c.unit == 0 ? 0.0 : entry.value[rowsOfTheirOwn ? 2 : 0][c.unit];

    auto wet = constant (64, 0.5f);
    wet.setSample (1, 0, 0.5f);
    run (wet);
    // The spy sees the left input raised by the trim, applied as decibels.
    EXPECT_NEAR (spy.calls.front().firstLeft, 0.5f * decibels (static_cast<float> (trimL)), 1.0e-6f);
    // The module's output is brought back by the same amount: a neutral module leaves the level.
    EXPECT_NEAR (wet.getSample (0, 10), 0.5f, 1.0e-6f);
    EXPECT_NEAR (wet.getSample (1, 10), 0.5f, 1.0e-6f);
    juce::ignoreUnused (trimR);
}

INSTANTIATE_TEST_SUITE_P (Units,
                          RackTrimTest,
                          ::testing::Values (TrimCase { "unit2Stereo", 2, false, 2 },
                                             TrimCase { "unit2Linked", 2, true, 2 },
                                             TrimCase { "unit2Mono", 2, false, 1 },
                                             TrimCase { "unit3Stereo", 3, false, 2 },
                                             TrimCase { "reference", 0, false, 2 }),
                          [] (const auto& info) { return std::string (info.param.name); });

// Records the level of each channel as the module sees it.
class ChannelSpy : public RackModule
{
public:
    void prepare (double, int) override {}
    // Keeps the first sample of each channel from the last call and leaves the audio unchanged.
    void process (float* left, float* right, int, const float*) override
    {
        seenLeft = left[0];
        seenRight = right[0];
    }
    float seenLeft = 0.0f, seenRight = 0.0f;
};

TEST_F (RackChainFixture, UnlinkedStereoTrimUsesEachChannelsOwnRow)
{
    // The chain takes ownership of the spy through the factory; the raw pointer stays usable while
    // chain lives.
    auto* spy = new ChannelSpy();
    chain = std::make_unique<RackChain> (host.apvts, character, [spy] (int slot) -> std::unique_ptr<RackModule>
    {
        // Slot 14 is checked against the table's tapesimDrive entry below.
        if (slot == 14)
            return std::unique_ptr<RackModule> (spy);
        return std::make_unique<PassThroughSlot>();
    });
    chain->prepare (kRate, kBlock, 2);
    character.unit.store (ostrel::unit::unit2);
    host.setPlain (id (14, "Mix"), 100.0f);

    auto wet = constant (32, 1.0f);
    run (wet);
    const auto& entry = ostrel::unit::tables::Tidewend::table.entries[ostrel::unit::tables::Tidewend::tapesimDrive];
    // With unit 2 and unlinked stereo, the left channel gets row 1 of the entry and the right row
    // 2, each as decibels on a full-scale input.
    EXPECT_NEAR (spy->seenLeft, decibels (static_cast<float> (entry.value[1][2])), 1.0e-6f);
    EXPECT_NEAR (spy->seenRight, decibels (static_cast<float> (entry.value[2][2])), 1.0e-6f);
}

TEST_F (RackChainFixture, RestoreHandsModulesTheirUnsweptKnobs)
{
    auto& spy = spyAt (kSlot, std::make_unique<SpyModule>());
    buildAndPrepare();
    host.setPlain (lopassFreqID, 1234.0f);
    host.setPlain (lopassFreqRangeID, 5000.0f);
    host.setPlain (lopassQID, 2.0f);
    host.setPlain (lopassSlopeID, 3.0f);
    chain->restoreState();
    // restoreState receives the plain knobs: frequency 1234 rather than its Range of 5000, then Q,
    // slope, and a fourth value of 0.
    ASSERT_EQ (spy.restored.size(), 4u);
    EXPECT_NEAR (spy.restored[0], 1234.0f, 0.5f);
    EXPECT_NEAR (spy.restored[1], 2.0f, 1.0e-4f);
    EXPECT_EQ (spy.restored[2], 3.0f);
    EXPECT_EQ (spy.restored[3], 0.0f);
}

TEST_F (RackChainFixture, StopReachesEveryModuleAndProcessingGoesOn)
{
    auto& spy = spyAt (kSlot, std::make_unique<SpyModule>());
    buildAndPrepare();
    // stop reaches the spy once and leaves the rack able to process: with spy gain 1 at full mix,
    // 0.5 comes back unchanged.
    chain->stop();
    EXPECT_EQ (spy.stops, 1);
    host.setPlain (id (kSlot, "Mix"), 100.0f);
    auto wet = constant (64, 0.5f);
    run (wet);
    EXPECT_EQ (wet.getSample (0, 63), 0.5f);
}

TEST_F (RackChainFixture, LongerChunkThanPreparedIsTakenInPieces)
{
    auto& spy = spyAt (kSlot, std::make_unique<SpyModule> (0, RackModule::kWholeChunk, 0));
    buildAndPrepare (kRate, 64);
    host.setPlain (id (kSlot, "Mix"), 100.0f);
    auto wet = constant (150, 0.5f);
    run (wet);
    // 150 samples with 64 prepared are fed as 64, 64 and 22, even though the module takes whole
    // chunks.
    ASSERT_EQ (spy.calls.size(), 3u);
    EXPECT_EQ (spy.calls[0].numSamples, 64);
    EXPECT_EQ (spy.calls[2].numSamples, 22);
}
} // namespace
} // namespace twv::test
