/*
 * Checks how the rack decides which slots are active and what follows from that: the latency it
 * reports, the activity threshold, which parameters wake a slot, index clamping, and the character
 * handed to each module. It also checks how a slot's Follow setting sweeps its Range-paired
 * parameters from a source envelope or from a phase. Spies record the values each module call
 * receives.
 */
#include "RackChainFixture.h"

#include <cmath>

namespace twv::test
{
namespace
{
constexpr int kLimiter = 23;
constexpr int kLopass = 3;
constexpr int kReverb = 20;

struct LatencyCase
{
    const char* name;
    std::vector<int> active;
    std::vector<int> inactiveFollow;  // active by their knobs but set to "Inactive"
    int expected;
};

class RackLatencyTest : public RackChainFixture, public ::testing::WithParamInterface<LatencyCase>
{
};

TEST_P (RackLatencyTest, SumsTheLatencyOfActiveSlotsOnly)
{
    // Uses the product modules, since their real latencies are what gets summed.
    build (true);
    chain->prepare (kRate, kBlock, 2);
    const auto& c = GetParam();
    for (int slot : c.active)
        host.setPlain (id (slot, "Mix"), 50.0f);
    for (int slot : c.inactiveFollow)
    {
        host.setPlain (id (slot, "Mix"), 50.0f);
        // Follow 2 makes the slot inactive even though its Mix has moved.
        host.setPlain (id (slot, "Follow"), 2.0f);
    }
    EXPECT_EQ (chain->activeLatency(), c.expected);
}

// The expected sums use the product modules' latencies: saturation 32, limiter 4220 and lopass
// nothing. So "several" is 32 + 0 + 4220 = 4252, and slots made inactive by Follow add nothing.
INSTANTIATE_TEST_SUITE_P (ActiveSets,
                          RackLatencyTest,
                          ::testing::Values (LatencyCase { "none", {}, {}, 0 },
                                             LatencyCase { "saturation", { kSaturation }, {}, 32 },
                                             LatencyCase { "limiter", { kLimiter }, {}, 4220 },
                                             LatencyCase { "several", { kSaturation, kLopass, kLimiter }, {}, 4252 },
                                             LatencyCase { "limiterInactive", { kSaturation }, { kLimiter }, 32 },
                                             LatencyCase { "allInactive", {}, { kSaturation, kLimiter }, 0 }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (RackChainFixture, MaxLatencyCountsEverySlotWhateverIsActive)
{
    build (true);
    chain->prepare (kRate, kBlock, 2);
    const int reverbLatency = chain->module (kReverb).latency();
    // maxLatency counts every slot's latency as if all were active. With nothing moved,
    // activeLatency is 0.
    EXPECT_EQ (chain->maxLatency(), 32 + 4220 + reverbLatency);
    EXPECT_EQ (chain->activeLatency(), 0);

    host.setPlain (id (kLimiter, "Mix"), 100.0f);
    // Moving only the reverb's Input makes it active, so its latency joins the limiter's in
    // activeLatency.
    host.setPlain (id (kReverb, "Input"), -3.0f);
    EXPECT_EQ (chain->maxLatency(), 32 + 4220 + reverbLatency);
    EXPECT_EQ (chain->activeLatency(), 4220 + reverbLatency);
}

TEST_F (RackChainFixture, ActivityThresholdIsOneThousandthOfTheNormalisedRange)
{
    buildAndPrepare();
    const auto knob = juce::String (lopassFreqID);
    const float base = host.defaultNormalised (knob);

    // The normalised offset from the default decides activity: 0.0009 either way leaves the lopass
    // slot asleep, and 0.0011 either way wakes it.
    for (const auto& [offset, active] : std::vector<std::pair<float, bool>> { { 0.0009f, false }, { 0.0011f, true }, { -0.0009f, false }, { -0.0011f, true } })
    {
        host.setNormalised (knob, base + offset);
        ASSERT_NEAR (host.apvts.getParameter (knob)->getValue(), base + offset, 1.0e-5f);
        EXPECT_EQ (chain->isActive (kLopass), active) << "offset " << offset;
    }
}

TEST_F (RackChainFixture, AnyParameterButFollowWakesASlot)
{
    buildAndPrepare();
    for (const char* suffix : { "Mix", "MixRange", "Input", "InputRange", "Output", "OutputRange", "FreqRange", "Slope" })
    {
        const auto parameter = id (kLopass, suffix);
        host.setNormalised (parameter, host.defaultNormalised (parameter) + 0.3f);
        EXPECT_TRUE (chain->isActive (kLopass)) << suffix;
        host.setNormalised (parameter, host.defaultNormalised (parameter));
        EXPECT_FALSE (chain->isActive (kLopass)) << suffix;
    }

    host.setPlain (id (kLopass, "Follow"), 1.0f);  // "Source" alone is not a moved knob
    EXPECT_FALSE (chain->isActive (kLopass));
    host.setPlain (id (kLopass, "Mix"), 100.0f);
    EXPECT_TRUE (chain->isActive (kLopass));
    // Follow 2 puts the slot to sleep even with Mix at 100 %.
    host.setPlain (id (kLopass, "Follow"), 2.0f);
    EXPECT_FALSE (chain->isActive (kLopass));
}

TEST_F (RackChainFixture, SlotIndicesAreClamped)
{
    buildAndPrepare();
    host.setPlain (id (0, "Mix"), 100.0f);
    // −5 is clamped to slot 0, which is active. 99 is clamped to the limiter slot 23, which stays
    // inactive until its Mix moves.
    EXPECT_TRUE (chain->isActive (-5));
    EXPECT_FALSE (chain->isActive (99));
    host.setPlain (id (kLimiter, "Mix"), 100.0f);
    EXPECT_TRUE (chain->isActive (99));
}

TEST_F (RackChainFixture, EveryModulePointsAtTheProcessorsCharacter)
{
    build (true);
    for (int slot = 0; slot < RackChain::kNumSlots; ++slot)
        EXPECT_EQ (chain->module (slot).unit, &character) << slot;
}

TEST_F (RackChainFixture, FollowEnvelopeMapsMinusSixtyToZeroDecibelsOntoZeroToOne)
{
    const int slot = kLopass;
    auto& spy = spyAt (slot, std::make_unique<SpyModule>());
    buildAndPrepare (kRate, 4096);

    // A steady peak of 0.5 is about -6 dBFS: the envelope settles near 0.9.
    auto half = constant (4096, 0.5f);
    chain->followSource (half, 4096);
    host.setPlain (id (slot, "Mix"), 100.0f);
    host.setPlain (id (slot, "Follow"), 1.0f);
    host.setPlain (id (slot, "InputRange"), -24.0f);  // input sweeps from 0 dB down to -24 dB
    auto wet = constant (32, 1.0f);
    auto source = constant (32, 0.5f);
    run (wet, source);
    // The input gain is swept from 0 toward −24 dB by the amount, so the spy's firstLeft is
    // 10^(−24 × amount / 20), and this line recovers the amount. A source at 0.5 is about −6.02
    // dB, which maps to (−6.02 + 60) / 60 ≈ 0.90.
    const float amount = 20.0f * std::log10 (spy.calls.back().firstLeft) / -24.0f;
    EXPECT_NEAR (amount, (20.0f * std::log10 (0.5f) + 60.0f) / 60.0f, 0.01f);
}

TEST_F (RackChainFixture, FollowSourceFillsNoMoreThanPrepared)
{
    buildAndPrepare (kRate, 64);
    auto loud = constant (256, 1.0f);
    chain->followSource (loud, 256);  // must not write past the 64 prepared values
    SUCCEED();
}

struct FollowCase
{
    const char* name;
    float follow;
    float sourceLevel;
    std::vector<float> phase;
    float expectedAmount;
};

class RackFollowTest : public RackChainFixture, public ::testing::WithParamInterface<FollowCase>
{
};

TEST_P (RackFollowTest, SweptValuesSitWhereTheFollowPutsThem)
{
    const auto& c = GetParam();
    auto& spy = spyAt (kLopass, std::make_unique<SpyModule>());
    buildAndPrepare (kRate, 8192);
    host.setPlain (lopassFreqID, 1000.0f);
    host.setPlain (lopassFreqRangeID, 5000.0f);
    host.setPlain (lopassQID, 1.0f);
    host.setPlain (lopassQRangeID, 3.0f);
    host.setPlain (lopassSlopeID, 2.0f);  // no Range twin: never swept
    host.setPlain (id (kLopass, "Follow"), c.follow);

    // A long steady source lets the envelope settle before the chunk the test reads.
    auto wet = constant (8192, 0.1f);
    auto source = constant (8192, c.sourceLevel);
    std::vector<float> phase = c.phase;
    if (! phase.empty())
        phase.resize (8192, phase.back());
    run (wet, source, phase);

    const auto& last = spy.calls.back();
    // The expectation treats each Range value as the far end of the sweep. Frequency 1000 toward
    // 5000 spans 4000 and Q 1 toward 3 spans 2, so an amount of 0.5 gives 3000 and 2.
    EXPECT_NEAR (last.values[0], 1000.0f + 4000.0f * c.expectedAmount, 1.0f);
    EXPECT_NEAR (last.values[1], 1.0f + 2.0f * c.expectedAmount, 1.0e-3f);
    EXPECT_EQ (last.values[2], 2.0f);
    EXPECT_EQ (last.values[3], 0.0f);
}

// Follow 1 reads the source envelope: silence gives 0 and full scale gives 1. Follow 0 reads the
// phase, which is clamped to 0..1 (3 gives 1); NaN counts as 0, and no phase at all gives 0.
INSTANTIATE_TEST_SUITE_P (Sources,
                          RackFollowTest,
                          ::testing::Values (FollowCase { "sourceOnSilence", 1.0f, 0.0f, {}, 0.0f },
                                             FollowCase { "sourceOnFullScale", 1.0f, 1.0f, {}, 1.0f },
                                             FollowCase { "windowWithoutPhase", 0.0f, 1.0f, {}, 0.0f },
                                             FollowCase { "windowAtItsEnd", 0.0f, 0.0f, { 1.0f }, 1.0f },
                                             FollowCase { "windowHalfway", 0.0f, 0.0f, { 0.5f }, 0.5f },
                                             FollowCase { "windowPhaseClamped", 0.0f, 0.0f, { 3.0f }, 1.0f },
                                             FollowCase { "windowPhaseNotANumber", 0.0f, 0.0f, { std::nanf ("") }, 0.0f }),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace
} // namespace twv::test
