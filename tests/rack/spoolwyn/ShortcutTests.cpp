// The tape network's faster paths against the plain arithmetic they stand for, bit for bit:
// equaliser bands that share their passes once their glide has settled, and the compressor that
// skips its logarithm under the knee and its power at rest.
#include "TestSignal.h"
#include "rack/spoolwyn/CompNode.h"
#include "rack/spoolwyn/NetworkTables.h"
#include "rack/spoolwyn/SvfEqNode.h"
#include "rack/spoolwyn/SvfSeries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace
{
using namespace spoolwyn;
using namespace spoolwyn::net;

// Every test runs kBlocks blocks of kBlock samples, which is 20480 samples in all.
constexpr int kBlock = 512;
constexpr int kBlocks = 40;

// Copies the float's bit pattern, so the comparison tells -0 from +0 and one NaN pattern from
// another.
std::uint32_t bitsOf(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Noise, a sine that swells past full scale and falls back, and stretches of silence, different
// on the two channels.
void fillSignal(std::vector<float>& left, std::vector<float>& right)
{
    // The fixed seed 5 gives the same signal on every run.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
    for (std::size_t i = 0; i < left.size(); ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        // The swell, 1.6·sin², rises from 0 to 1.6, past full scale, and falls back every 1/1.4 s.
        const double swell = 1.6 * std::sin(kTwoPi * 0.7 * t) * std::sin(kTwoPi * 0.7 * t);
        // Every fifth stretch of 3000 samples is exact zero: samples 12000 to 14999, then 27000 to
        // 29999, and so on.
        const bool silent = (i / 3000) % 5 == 4;
        left[i] = silent ? 0.0f : static_cast<float>(swell * std::sin(kTwoPi * 220.0 * t)) + noise(random);
        right[i] = silent ? 0.0f : static_cast<float>(swell * std::sin(kTwoPi * 331.0 * t + 1.0)) + 0.5f * noise(random);
    }
}

void expectSameBits(const std::vector<float>& actual, const std::vector<float>& expected, const std::string& what)
{
    // Stops at the first sample that differs and prints both values.
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(bitsOf(actual[i]), bitsOf(expected[i]))
            << what << " sample " << i << ": " << actual[i] << " against " << expected[i];
}

// One band as the plain loop runs it: every coefficient glides every sample, in double.
struct PlainBand
{
    // running starts default-constructed and glides toward the target with the node's own glide
    // factor.
    SvfEqNode::Coefficients running;
    double ic1[2] = {};
    double ic2[2] = {};

    void process(const SvfEqNode::Coefficients& target, float* left, float* right, int numSamples)
    {
        const double keep = SvfEqNode::kCoefficientGlide;
        const double take = 1.0 - SvfEqNode::kCoefficientGlide;
        float* channels[2] = { left, right };
        for (int i = 0; i < numSamples; ++i)
        {
            // The glide is applied before filtering, so even the first sample uses moved
            // coefficients.
            running.m0 = keep * running.m0 + take * target.m0;
            running.m1 = keep * running.m1 + take * target.m1;
            running.m2 = keep * running.m2 + take * target.m2;
            running.a1 = keep * running.a1 + take * target.a1;
            running.a2 = keep * running.a2 + take * target.a2;
            running.a3 = keep * running.a3 + take * target.a3;
            for (int ch = 0; ch < 2; ++ch)
            {
                const double x = channels[ch][i];
                const double e3 = x - ic2[ch];
                const double e1 = running.a1 * ic1[ch] + running.a2 * e3;
                const double e2 = ic2[ch] + running.a2 * ic1[ch] + running.a3 * e3;
                const double y = running.m0 * x + running.m1 * e1 + running.m2 * e2;
                // Each channel's two states are updated as twice the stage output minus the old
                // state.
                ic1[ch] = 2.0 * e1 - ic1[ch];
                ic2[ch] = 2.0 * e2 - ic2[ch];
                channels[ch][i] = static_cast<float>(y);
            }
        }
    }
};

// Bell and the two biquad bands all map to bell, but svfBandsOf drops the biquad bands first, so
// only Bell reaches that case here.
int bandTypeOf(tables::Band band)
{
    switch (band)
    {
        case tables::Band::LowPass: return SvfEqNode::lowPass;
        case tables::Band::HighPass: return SvfEqNode::highPass;
        case tables::Band::HighShelf: return SvfEqNode::highShelf;
        case tables::Band::Bell:
        case tables::Band::BqLowPass:
        case tables::Band::BqHighPass: break;
    }
    return SvfEqNode::bell;
}

// The state-variable bands of one of the machine equalisers, made twice: once for the series,
// once as twins whose own smoothing gives the plain loop its targets block by block.
template <typename Table>
std::vector<tables::Filter> svfBandsOf(const Table& table)
{
    std::vector<tables::Filter> bands;
    for (const auto& f : table)
        if (f.band != tables::Band::BqLowPass && f.band != tables::Band::BqHighPass)
            bands.push_back(f);
    return bands;
}

struct SeriesCase
{
    const char* name;
    std::vector<tables::Filter> bands;
};

// Names each parameter case in the test output.
void PrintTo(const SeriesCase& c, std::ostream* os)
{
    *os << c.name;
}

class SvfSeriesMatchesPlainBands : public ::testing::TestWithParam<SeriesCase>
{
};

TEST_P(SvfSeriesMatchesPlainBands, SampleForSample)
{
    const auto& filters = GetParam().bands;
    // bands feed the series; twins are identical nodes whose beginBlock and target supply the
    // plain loop's coefficients block by block.
    std::vector<std::unique_ptr<SvfEqNode>> bands, twins;
    std::vector<PlainBand> plain(filters.size());
    SvfSeries series;
    for (const auto& f : filters)
        for (auto* set : { &bands, &twins })
        {
            set->push_back(std::make_unique<SvfEqNode>());
            set->back()->configure(f.frequency, f.q, f.gainDb, bandTypeOf(f.band));
            set->back()->prepare(kRate);
        }
    // The series holds raw pointers, so bands, which owns the nodes, must outlive it.
    for (auto& band : bands)
        series.add(band.get());

    std::vector<float> left(kBlock * kBlocks), right(left.size());
    fillSignal(left, right);
    auto expectedLeft = left;
    auto expectedRight = right;

    for (int block = 0; block < kBlocks; ++block)
    {
        // Halfway through, one band's gain moves and glides anew while the others stay settled,
        // and another band is switched off for a few blocks.
        if (block == kBlocks / 2)
            for (auto* set : { &bands, &twins })
                (*set)[filters.size() / 2]->setGainTarget(2.0);
        const bool firstOff = block >= kBlocks / 2 && block < kBlocks / 2 + 3;
        // The first band is off for blocks 20 to 22, on both copies alike.
        bands.front()->filterOn = twins.front()->filterOn = ! firstOff;

        const auto offset = static_cast<std::size_t>(block * kBlock);
        series.process(left.data() + offset, right.data() + offset, kBlock);
        for (std::size_t b = 0; b < filters.size(); ++b)
            if (twins[b]->beginBlock())
                plain[b].process(twins[b]->target, expectedLeft.data() + offset, expectedRight.data() + offset, kBlock);
    }

    expectSameBits(left, expectedLeft, "left");
    expectSameBits(right, expectedRight, "right");
}

INSTANTIATE_TEST_SUITE_P(MachineEqualisers, SvfSeriesMatchesPlainBands,
                         ::testing::Values(SeriesCase { "modelAMiddleSpeed", svfBandsOf(tables::kSpeedEqA1) },
                                           SeriesCase { "modelAHighSpeed", svfBandsOf(tables::kSpeedEqA2) },
                                           SeriesCase { "modelBLowSpeed", svfBandsOf(tables::kSpeedEqB0) },
                                           SeriesCase { "modelCShelvesAndPasses", svfBandsOf(tables::kSpeedEqC2) },
                                           SeriesCase { "modelCHighPassFirst", svfBandsOf(tables::kSpeedEqC1) }),
                         [](const auto& info) { return std::string(info.param.name); });

// The compressor as written plainly: a logarithm and a power every sample.
struct PlainCompressor
{
    // The envelope is kept in dB with kEnvelopeBias added, so starting at the bias means no gain
    // change.
    double envelopeDb = CompNode::kEnvelopeBias;

    void process(const CompNode& settings, float* left, float* right, int numSamples)
    {
        const double knee = settings.kneeDb;
        for (int i = 0; i < numSamples; ++i)
        {
            const double x = std::max(std::fabs(static_cast<double>(left[i])), std::fabs(static_cast<double>(right[i])));
            // Silence and any level under kFloorDb are clamped to the floor, so log10(0) is never
            // taken.
            const double level = x > 0.0 ? std::max(CompNode::kFloorDb, 20.0 * std::log10(x)) : CompNode::kFloorDb;
            const double over = level - settings.thresholdDb;
            double change = 0.0;
            // No change below the knee, a quadratic blend inside it, full slope above it; with a
            // knee of 0 the middle branch can never run, so there is no division by zero. For
            // example, slope 0.5, knee 12 and over 0 give -0.5·36/24 = -0.75 dB.
            if (over <= -knee / 2.0)
                change = 0.0;
            else if (over < knee / 2.0)
                change = (settings.slope - 1.0) * (over + knee / 2.0) * (over + knee / 2.0) / (2.0 * knee);
            else
                change = (settings.slope - 1.0) * over;

            const double t = change + CompNode::kEnvelopeBias;
            // The attack coefficient applies when the target is at or below the envelope, meaning
            // more reduction, and release applies otherwise; the envelope then moves a fraction 1
            // - coefficient of the way to t.
            const double coefficient = t <= envelopeDb ? settings.attackCoef : settings.releaseCoef;
            envelopeDb = (envelopeDb - t) * coefficient + t;
            const double y = envelopeDb - CompNode::kEnvelopeBias;
            // A gain at or below kFloorDb becomes exact zero rather than a tiny power.
            const float g = y > CompNode::kFloorDb ? static_cast<float>(std::pow(10.0, y / 20.0)) : 0.0f;
            left[i] *= g;
            right[i] *= g;
        }
    }
};

struct CompressorCase
{
    const char* name;
    tables::Compressor settings;
    double kneeDb;
};

void PrintTo(const CompressorCase& c, std::ostream* os)
{
    *os << c.name;
}

class CompNodeMatchesPlainCompressor : public ::testing::TestWithParam<CompressorCase>
{
};

TEST_P(CompNodeMatchesPlainCompressor, SampleForSample)
{
    const auto& c = GetParam();
    CompNode node;
    // The settings are copied onto the node before prepare, which derives the attackCoef and
    // releaseCoef that the plain loop then reads.
    node.releaseMs = c.settings.releaseMs;
    node.attackMs = c.settings.attackMs;
    node.thresholdDb = c.settings.thresholdDb;
    node.slope = c.settings.slope;
    node.kneeDb = c.kneeDb;
    node.prepare(kRate);
    node.reset();
    PlainCompressor plain;

    std::vector<float> left(kBlock * kBlocks), right(left.size());
    fillSignal(left, right);
    auto expectedLeft = left;
    auto expectedRight = right;
    for (int block = 0; block < kBlocks; ++block)
    {
        const auto offset = static_cast<std::size_t>(block * kBlock);
        node.process(left.data() + offset, right.data() + offset, kBlock);
        // The plain loop is handed the node itself, so both paths share the coefficients computed
        // by prepare.
        plain.process(node, expectedLeft.data() + offset, expectedRight.data() + offset, kBlock);
    }

    expectSameBits(left, expectedLeft, "left");
    expectSameBits(right, expectedRight, "right");
}

INSTANTIATE_TEST_SUITE_P(TapeCompressors, CompNodeMatchesPlainCompressor,
                         ::testing::Values(CompressorCase { "modelALimiter", tables::kLimiterA, 0.0 },
                                           CompressorCase { "modelBFastSpeed", tables::kSpeedCompB[0], 0.0 },
                                           CompressorCase { "modelCSlowSpeed", tables::kSpeedCompC[2], 0.0 },
                                           CompressorCase { "softKnee", tables::kSpeedCompB[1], 12.0 },
                                           CompressorCase { "kneeBelowTheFloor", { 50.0, 5.0, -95.0, 0.5 }, 20.0 }),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
