/*
 * Stresses the four processing slots. One test prepares each module alone, with unit 3, and
 * requires that sixteen further runs with changing sub-chunk sizes allocate nothing. A soak drives
 * a full rack chain through twenty seconds of loud noise, with every knob swept by the source
 * level and the unit switching, and checks that output stays finite and under 100 and that no
 * block after the first allocates. Slot numbers double as indices into the chain's parameter
 * prefixes.
 */
#include "SlotRun.h"
#include "rack/chain/RackTestHost.h"

#include "core/unit/TidewendUnitTable.h"
#include "rack/modules/CompressorSlot.h"
#include "rack/modules/FlangerSlot.h"
#include "rack/modules/PhaserSlot.h"
#include "rack/modules/ReverbSlot.h"
#include "support/AllocationCounter.h"
#include "support/JuceSupport.h"
#include "support/PassThroughSlot.h"

#include <memory>
#include <random>

namespace twv::test
{
namespace
{
namespace unitTable = ostrel::unit::tables::Tidewend;

constexpr int kFlanger = 16;
constexpr int kPhaser = 17;
constexpr int kReverb = 20;
constexpr int kCompressor = 22;
constexpr int kBlock = 512;

// Factory the chain calls for each slot; any slot other than the four tested gets a pass-through
// module.
std::unique_ptr<RackModule> makeModule (int slot)
{
    switch (slot)
    {
        case kFlanger: return std::make_unique<FlangerSlot>();
        case kPhaser: return std::make_unique<PhaserSlot>();
        case kReverb: return std::make_unique<ReverbSlot>();
        case kCompressor: return std::make_unique<CompressorSlot>();
        default: break;
    }
    return std::make_unique<PassThroughSlot>();
}

void expectNoAllocationWhileProcessing (RackModule& module, const float* values)
{
#if ! TWV_TEST_COUNTS_ALLOCATIONS
    // GTEST_SKIP returns from this helper and marks the test skipped; the caller still moves on to
    // the next module.
    GTEST_SKIP() << "allocations are not counted under a sanitizer";
#endif
    module.prepare (44100.0, kBlock);
    auto signal = sine (kBlock, 220.0, 44100.0, 0.8f);
    // One run before counting lets any first-call work happen outside the measured span.
    runInChunks (module, signal, values);
    const long before = allocationsOnThisThread();
    for (int block = 0; block < 16; ++block)
        runInChunks (module, signal, values, 1 + block * 5);
    EXPECT_EQ (allocationsOnThisThread() - before, 0);
}

TEST (JuceModules, AllocateNothingWhileProcessing)
{
    const ostrel::unit::UnitCharacter unit3 (&unitTable::table, ostrel::unit::unit3, false);
    const float flanger[4] = { 80.0f, 3.0f, 0.7f, 0.0f };
    const float phaser[4] = { 60.0f, 2.0f, 0.0f, 0.0f };
    const float reverb[4] = { 70.0f, 120.0f, 80.0f, 0.0f };
    const float compressor[4] = { -30.0f, 6.0f, 0.5f, 50.0f };

    FlangerSlot flangerSlot;
    PhaserSlot phaserSlot;
    ReverbSlot reverbSlot;
    CompressorSlot compressorSlot;
    for (RackModule* module : std::initializer_list<RackModule*> { &flangerSlot, &phaserSlot, &reverbSlot, &compressorSlot })
        module->unit = &unit3;
    expectNoAllocationWhileProcessing (flangerSlot, flanger);
    expectNoAllocationWhileProcessing (phaserSlot, phaser);
    expectNoAllocationWhileProcessing (reverbSlot, reverb);
    expectNoAllocationWhileProcessing (compressorSlot, compressor);
}

struct SweepSetting
{
    const char* id;
    float value;
    float range;
};

// All four modules swept by the source's level from one end of their knobs to the other, on loud
// noise, with units switching under them: the rack's output stays finite and bounded, and nothing
// allocates once the first block has run.
struct RackSoak : JuceTest
{
    ParameterHost host;
    ostrel::unit::UnitCharacter character { &unitTable::table, ostrel::unit::unitReference, false };
    // Declared after host and character because members initialise in declaration order and the
    // chain is built from both.
    RackChain chain { host.apvts, character, makeModule };
};

TEST_F (RackSoak, FourModulesSweptBySourceStayFinite)
{
    constexpr double rate = 48000.0;
    constexpr int seconds = 20;
    chain.prepare (rate, kBlock, 2);

    for (int slot : { kFlanger, kPhaser, kReverb, kCompressor })
    {
        const juce::String prefix (RackChain::prefixes()[static_cast<size_t> (slot)]);
        host.setPlain (prefix + "Follow", static_cast<float> (RackChain::followBySource));
        host.setPlain (prefix + "Mix", 100.0f);
        host.setPlain (prefix + "MixRange", 30.0f);
    }
    for (const auto& [id, value, range] : { SweepSetting { "flangerDepth", 0.0f, 100.0f },
                                            SweepSetting { "flangerRate", 0.1f, 10.0f },
                                            SweepSetting { "flangerFeedback", -0.95f, 0.95f },
                                            SweepSetting { "phaserDepth", 100.0f, 0.0f },
                                            SweepSetting { "phaserRate", 10.0f, 0.1f },
                                            SweepSetting { "reverbTail", 0.0f, 100.0f },
                                            SweepSetting { "reverbPreDelay", 250.0f, 0.0f },
                                            SweepSetting { "reverbDiffuse", 0.0f, 100.0f },
                                            SweepSetting { "compressorThreshold", 0.0f, -60.0f },
                                            SweepSetting { "compressorRatio", 1.0f, 20.0f },
                                            SweepSetting { "compressorAttack", 0.1f, 100.0f },
                                            SweepSetting { "compressorRelease", 1000.0f, 1.0f } })
    {
        // The value holds one end of the knob and its Range entry the other, so the source level
        // moves the knob across its whole span.
        host.setPlain (id, value);
        host.setPlain (juce::String (id) + "Range", range);
    }
    for (int slot : { kFlanger, kPhaser, kReverb, kCompressor })
        ASSERT_TRUE (chain.isActive (slot)) << slot;

    std::mt19937 random (12);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    juce::AudioBuffer<float> wet (2, kBlock), source (2, kBlock);
    long allocations = 0;
    float largest = 0.0f;
    // 20 s at 48 kHz in 512-sample blocks is 1875 blocks.
    const int blocks = seconds * static_cast<int> (rate) / kBlock;
    for (int block = 0; block < blocks; ++block)
    {
        // The source swells and falls over about a second, so the sweep crosses its whole range.
        const float level = 0.5f + 0.5f * std::sin (static_cast<float> (block) * 0.06f);
        for (int i = 0; i < kBlock; ++i)
            for (int c = 0; c < 2; ++c)
            {
                wet.setSample (c, i, noise (random));
                source.setSample (c, i, level * noise (random));
            }
        if (block % 300 == 150)
            character.unit.store (static_cast<ostrel::unit::Unit> ((block / 300) % 4));

        // Block lengths cycle through seven values, 512, 481 and so on down to 326, so the chain
        // sees varying sizes.
        const int numSamples = kBlock - (block % 7) * 31;
        const long before = allocationsOnThisThread();
        chain.process (wet, source, numSamples, nullptr, 0);
        // The first block may allocate; only later ones count toward the total that must stay
        // zero.
        if (block > 0)
            allocations += allocationsOnThisThread() - before;

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < numSamples; ++i)
            {
                const float sample = wet.getSample (c, i);
                ASSERT_TRUE (std::isfinite (sample)) << "block " << block << ", sample " << i;
                largest = std::max (largest, std::abs (sample));
            }
    }
    // Finite samples alone are not enough; the output must also stay below 100 in magnitude.
    EXPECT_LT (largest, 100.0f);
#if TWV_TEST_COUNTS_ALLOCATIONS
    EXPECT_EQ (allocations, 0);
#endif
}
} // namespace
} // namespace twv::test
