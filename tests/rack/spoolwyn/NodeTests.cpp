/*
 * Unit tests for the single processing nodes of the spoolwyn network, each run on short stereo
 * buffers at kRate. A Stereo pair of float vectors carries the audio, runInBlocks feeds a node in
 * fixed-size slices, and Doubler stands in as a child whose doubling shows how SoftBypass weights
 * what passes through it. Most tests also read public fields such as rampLength, rampRemaining,
 * current, gainSmoother or the filter stage state, to check the state behind the audio. Several
 * rely on the call order: fields or configure first, then prepare, then reserve or reset, then
 * process.
 */
#include "rack/spoolwyn/BiquadNode.h"
#include "TestSignal.h"
#include "rack/spoolwyn/CompNode.h"
#include "rack/spoolwyn/GainNode.h"
#include "rack/spoolwyn/LinkwitzNode.h"
#include "rack/spoolwyn/SatuNode.h"
#include "rack/spoolwyn/Shapers.h"
#include "rack/spoolwyn/SoftBypass.h"
#include "rack/spoolwyn/SvfEqNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using namespace spoolwyn::net;

// Ramp length that the SoftBypass and GainNode tests expect after prepare(kRate); the 20 ms figure
// holds only while kRate is 48 kHz.
constexpr int kRampSamples = 960; // 20 ms at 48 kHz

// Two equal-length channels filled with one value; size() reports the left length, and the tests
// take it as the length of both.
struct Stereo
{
    explicit Stereo(int n, float value = 0.0f) : left(static_cast<std::size_t>(n), value), right(static_cast<std::size_t>(n), value) {}
    int size() const { return static_cast<int>(left.size()); }
    std::vector<float> left, right;
};

// Doubles every sample, so a test can tell what reached the children.
class Doubler : public Node
{
public:
    void process(float* left, float* right, int numSamples) override
    {
        for (int i = 0; i < numSamples; ++i)
        {
            left[i] *= 2.0f;
            right[i] *= 2.0f;
        }
    }
    // Counts resets, so a test can check whether a change of state reset the children.
    void reset() override { ++resets; }
    int resets = 0;
};

// Splits the buffer into slices of blockSize, with the last one shorter when the size is not a
// multiple; for example, 1460 samples in blocks of 64 give 22 full calls and one call of 52.
void runInBlocks(Node& node, Stereo& s, int blockSize)
{
    for (int start = 0; start < s.size(); start += blockSize)
    {
        const int n = std::min(blockSize, s.size() - start);
        node.process(s.left.data() + start, s.right.data() + start, n);
    }
}

// Bypassed is left at its default and prepare is never called, so the group passes the doubled
// child output at full weight: 0.25 in gives 0.5 out.
TEST(SoftBypass, EngagedWithoutRampPassesChildrenOutput)
{
    Doubler child;
    SoftBypass group;
    group.inner.children = { &child };
    Stereo s(16, 0.25f);
    group.process(s.left.data(), s.right.data(), s.size());
    for (float v : s.left)
        EXPECT_FLOAT_EQ(v, 0.5f);
}

TEST(SoftBypass, EngagingAfterPrepareFadesChildrenInOver20Ms)
{
    Doubler child;
    SoftBypass group;
    group.inner.children = { &child };
    group.bypassed = true;
    group.prepare(kRate);
    // reserve is given the length of the single block processed below.
    group.reserve(kRampSamples + 40);
    ASSERT_EQ(group.rampLength, kRampSamples);

    // Turning bypass off after prepare starts a fade that lasts rampLength samples.
    group.setBypassed(false);
    Stereo s(kRampSamples + 40, 1.0f);
    group.process(s.left.data(), s.right.data(), s.size());

    // The child sees the input times w and its output is weighted by w again.
    const float increment = 1.0f / kRampSamples;
    for (int j : { 0, 1, 100, 480, 959 })
    {
        // At j = 480, w = 0.5, so the expected output is 2·0.25 + 0.5 = 1.0; at j = 0, w = 0 and
        // the dry input of 1.0 passes unchanged.
        const float w = std::min(1.0f, j * increment);
        EXPECT_NEAR(s.left[static_cast<std::size_t>(j)], 2.0f * w * w + (1.0f - w), 1e-4f) << j;
    }
    // The 40 samples past the end of the ramp sit at full weight, which is twice the input.
    EXPECT_NEAR(s.left.back(), 2.0f, 1e-4f);

    // A later block shows the ramp is over, because its first sample is already fully wet.
    Stereo after(8, 1.0f);
    group.process(after.left.data(), after.right.data(), after.size());
    EXPECT_FLOAT_EQ(after.left[0], 2.0f);
}

TEST(SoftBypass, SettingTheSameStateChangesNothing)
{
    Doubler child;
    SoftBypass group;
    group.inner.children = { &child };
    group.prepare(kRate);
    // Bypass is already off after prepare, so this call must start no ramp and reset no child.
    group.setBypassed(false);
    EXPECT_EQ(group.rampRemaining, 0);
    EXPECT_EQ(child.resets, 0);
}

TEST(GainNode, JumpsBeforePrepare)
{
    GainNode gain;
    // Before prepare, setGain applies at once: the very first sample is already scaled by 0.5.
    gain.setGain(0.5);
    Stereo s(4, 1.0f);
    gain.process(s.left.data(), s.right.data(), s.size());
    EXPECT_FLOAT_EQ(s.left[0], 0.5f);
}

// Float steps never add up to the distance exactly; the ramp must still stop
// on the target, whatever the block size, and stay there.
class GainRampEnd : public ::testing::TestWithParam<int>
{
};

TEST_P(GainRampEnd, LandsExactlyOnTarget)
{
    // Each goal gets a fresh node; the goals lie below and above the 0.3 start, and include zero.
    for (double goal : { 0.1, 0.7071067811865476, 1.0, 3.3, 0.0 })
    {
        GainNode gain;
        gain.setGain(0.3);
        gain.prepare(kRate);
        // The setGain before prepare fixes the start at 0.3; this one, after prepare, must start a
        // ramp of kRampSamples.
        gain.setGain(goal);
        ASSERT_EQ(gain.rampRemaining, kRampSamples);

        Stereo s(kRampSamples + 500, 1.0f);
        runInBlocks(gain, s, GetParam());

        // Exact comparison: the node must snap current onto the float goal instead of keeping
        // accumulated rounding.
        EXPECT_EQ(gain.current, static_cast<float>(goal)) << goal;
        EXPECT_EQ(gain.rampRemaining, 0);
        // The input is 1.0, so every sample from kRampSamples on must equal the goal exactly.
        for (int i = kRampSamples; i < s.size(); ++i)
            ASSERT_EQ(s.left[static_cast<std::size_t>(i)], static_cast<float>(goal)) << goal << " at " << i;
        // Monotonic on the way: no overshoot past the target.
        const float lo = std::min(0.3f, static_cast<float>(goal)), hi = std::max(0.3f, static_cast<float>(goal));
        for (float v : s.left)
            ASSERT_TRUE(v >= lo - 1e-6f && v <= hi + 1e-6f);
    }
}

// Block sizes of 1 and 7, one below the ramp length, one equal to it, and one of 2000 that holds
// the whole 1460-sample buffer in a single call.
INSTANTIATE_TEST_SUITE_P(BlockSizes, GainRampEnd, ::testing::Values(1, 7, 64, 960, 2000));

TEST(GainNode, ResetRestartsFromTheLastSetGain)
{
    GainNode gain;
    gain.prepare(kRate);
    gain.setGain(0.25);
    // reset must end any ramp that setGain started and output 0.25 from the first sample.
    gain.reset();
    Stereo s(4, 1.0f);
    gain.process(s.left.data(), s.right.data(), s.size());
    EXPECT_FLOAT_EQ(s.left[0], 0.25f);
}

TEST(BiquadNode, UnknownTypePassesAudio)
{
    BiquadNode filter;
    // Type 3 is not one the node accepts, so valid ends up false and process leaves the audio
    // unchanged, even without prepare.
    filter.configure(1000.0, 1.0, 0.0, 3);
    Stereo s(32, 0.3f);
    filter.process(s.left.data(), s.right.data(), s.size());
    EXPECT_FALSE(filter.valid);
    for (float v : s.left)
        EXPECT_FLOAT_EQ(v, 0.3f);
}

TEST(BiquadNode, LowPassPassesDcAndHighPassBlocksIt)
{
    for (int type : { BiquadNode::lowPass, BiquadNode::highPass })
    {
        BiquadNode filter;
        filter.configure(1000.0, 1.0, 0.0, type);
        filter.prepare(kRate);
        Stereo s(4800, 1.0f);
        filter.process(s.left.data(), s.right.data(), s.size());
        // After 4800 samples of DC, the low-pass output has settled at 1 and the high-pass output
        // at 0.
        EXPECT_NEAR(s.left.back(), type == BiquadNode::lowPass ? 1.0f : 0.0f, 1e-4f) << type;
    }
}

TEST(SvfEqNode, UnknownTypeOnANewNodeIsSilent)
{
    SvfEqNode filter;
    // An unrecognised type on a freshly configured node gives exact silence, unlike BiquadNode,
    // which passes audio for an invalid type.
    filter.configure(1000.0, 1.0, 0.0, 5);
    filter.prepare(kRate);
    Stereo s(256, 1.0f);
    filter.process(s.left.data(), s.right.data(), s.size());
    for (float v : s.left)
        EXPECT_EQ(v, 0.0f);
}

TEST(SvfEqNode, BellSettlesToItsGainAtCentre)
{
    // A +6 dB bell at 1 kHz, measured with a 1 kHz sine once the running
    // coefficients have caught up.
    SvfEqNode filter;
    filter.configure(1000.0, 1.0, 6.0, SvfEqNode::bell);
    filter.prepare(kRate);
    const int n = 48000;
    Stereo s(n);
    constexpr double kTwoPi = 6.283185307179586;
    for (int i = 0; i < n; ++i)
        s.left[static_cast<std::size_t>(i)] = s.right[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(kTwoPi * 1000.0 * i / kRate));
    runInBlocks(filter, s, 256);
    float peak = 0.0f;
    // Only the last 4800 samples are measured; a peak of about 1.995 reads as 6 dB.
    for (int i = n - 4800; i < n; ++i)
        peak = std::max(peak, std::fabs(s.left[static_cast<std::size_t>(i)]));
    EXPECT_NEAR(20.0 * std::log10(peak), 6.0, 0.05);
}

TEST(SvfEqNode, GainTargetGlidesOnceRunning)
{
    SvfEqNode filter;
    filter.configure(1000.0, 1.0, 0.0, SvfEqNode::bell);
    filter.prepare(kRate);
    Stereo s(64);
    // One processed block puts the node into its running state, so a later gain change glides
    // rather than jumps.
    filter.process(s.left.data(), s.right.data(), s.size());
    filter.setGainTarget(2.0);
    // The glide starts with all of its steps still to go.
    EXPECT_EQ(filter.gainSmoother.remaining, filter.gainSmoother.steps);
    EXPECT_GT(filter.gainSmoother.steps, 0);
    // Targets above FilterShell::kMaxLinearGain are clamped to that value.
    filter.setGainTarget(100.0);
    EXPECT_EQ(filter.gainSmoother.target, FilterShell::kMaxLinearGain);
}

TEST(CompNode, UnitSlopeLeavesSignalUnchanged)
{
    CompNode comp;
    // Slope is left at its default, which the test name calls unity, so even far above the -40 dB
    // threshold the level of 0.8 passes unchanged after reset.
    comp.thresholdDb = -40.0;
    comp.prepare(kRate);
    comp.reset();
    Stereo s(512, 0.8f);
    comp.process(s.left.data(), s.right.data(), s.size());
    for (float v : s.left)
        EXPECT_FLOAT_EQ(v, 0.8f);
}

TEST(CompNode, LimiterHoldsASquareWaveNearZeroDb)
{
    CompNode comp;
    comp.thresholdDb = 0.0;
    // A slope of 0.001 with zero attack acts as a limiter at the 0 dB threshold; the last sample
    // must lie within 0.05 dB of full scale.
    comp.slope = 0.001;
    comp.attackMs = 0.0;
    comp.releaseMs = 37.7;
    comp.prepare(kRate);
    comp.reset();
    const float plus6Db = 1.9952623f;
    Stereo s(9600);
    for (int i = 0; i < s.size(); ++i)
        s.left[static_cast<std::size_t>(i)] = s.right[static_cast<std::size_t>(i)] = ((i / 50) % 2 ? -plus6Db : plus6Db);
    comp.process(s.left.data(), s.right.data(), s.size());
    EXPECT_NEAR(20.0 * std::log10(std::fabs(s.left.back())), 0.0, 0.05);
}

TEST(LinkwitzNode, AllPassKeepsLevelAndUsesOnlyTheFirstStage)
{
    LinkwitzNode filter;
    filter.cutoff = 1000.0f;
    filter.outputType = LinkwitzNode::allPass;
    filter.prepare(kRate);
    Stereo s(4800, 1.0f);
    filter.process(s.left.data(), s.right.data(), s.size());
    EXPECT_NEAR(s.left.back(), 1.0f, 1e-3f);
    // In all-pass mode the second stage is never run, so its state is still zero after 4800
    // samples.
    EXPECT_EQ(filter.stage2.z1[0], 0.0f);
    EXPECT_EQ(filter.stage2.z2[0], 0.0f);
}

TEST(LinkwitzNode, HighPassRemovesDc)
{
    LinkwitzNode filter;
    filter.cutoff = 26.0f;
    filter.outputType = LinkwitzNode::highPass;
    // At a 26 Hz cutoff, DC needs a full 48000 samples to decay below 1e-4.
    filter.prepare(kRate);
    Stereo s(48000, 1.0f);
    filter.process(s.left.data(), s.right.data(), s.size());
    EXPECT_NEAR(s.left.back(), 0.0f, 1e-4f);
}

TEST(AsinhShaper, StaysFiniteAndOddForLargeSamples)
{
    AsinhShaper shaper;
    shaper.drive = 2.57f;
    // Inputs run from 1e-3 up to 3e18; each output must be finite, odd (right exactly the negative
    // of left) and within a relative 1e-5 of the double-precision asinh.
    const std::vector<float> inputs { 1e-3f, 0.5f, 1.0f, 7000.0f, 25000.0f, 1e5f, 3e18f };
    Stereo s(static_cast<int>(inputs.size()));
    for (std::size_t i = 0; i < inputs.size(); ++i)
    {
        s.left[i] = inputs[i];
        s.right[i] = -inputs[i];
    }
    shaper.process(s.left.data(), s.right.data(), s.size());
    for (std::size_t i = 0; i < inputs.size(); ++i)
    {
        ASSERT_TRUE(std::isfinite(s.right[i])) << inputs[i];
        EXPECT_EQ(s.right[i], -s.left[i]) << inputs[i];
        EXPECT_NEAR(s.left[i], std::asinh(2.57 * inputs[i]), 1e-5 * std::fabs(std::asinh(2.57 * inputs[i]))) << inputs[i];
    }
}

TEST(SatuNode, SmallLevelsPassWithTheBlendedGain)
{
    SatuNode satu;
    satu.prepare(kRate);
    // reserve covers the 512-sample blocks processed below.
    satu.reserve(512);
    satu.reset();

    // The reference copy gets the same three filters, so the comparison sees
    // only the clean/shaped blend.
    SvfEqNode low, bell, high;
    low.configure(1930.0, 0.59, 3.45, SvfEqNode::lowShelf);
    bell.configure(4072.17, 0.83, -0.33, SvfEqNode::bell);
    high.configure(2776.37, 0.8, -0.44, SvfEqNode::highShelf);
    for (auto* f : { &low, &bell, &high })
        f->prepare(kRate);

    const float level = 1e-4f;
    Stereo s(512, level), ref(512, level);
    for (int block = 0; block < 20; ++block)
    {
        // Every block is refilled with the level, so each call sees the same constant input while
        // the filters settle over 20 × 512 samples.
        std::fill(s.left.begin(), s.left.end(), level);
        std::fill(s.right.begin(), s.right.end(), level);
        std::fill(ref.left.begin(), ref.left.end(), level);
        std::fill(ref.right.begin(), ref.right.end(), level);
        satu.process(s.left.data(), s.right.data(), 512);
        for (auto* f : { &low, &bell, &high })
            f->process(ref.left.data(), ref.right.data(), 512);
    }
    const float expectedGain = 0.5491474f + 1.5f * 0.6606934f * 0.4319670f;
    // Once settled, the ratio of node output to reference must match this fixed blend gain to
    // within 1e-3; at a level of 1e-4 the shaped path behaves as a plain gain.
    EXPECT_NEAR(s.left.back() / ref.left.back(), expectedGain, 1e-3f);
}

} // namespace
