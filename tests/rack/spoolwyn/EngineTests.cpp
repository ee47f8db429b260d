/*
 * Checks how SpoolwynEngine turns control changes into its processing network. Normalised values
 * reach the engine through setHostParam; callback and the setter methods take values in control
 * units. Both paths update the controls array and then engage or bypass SoftBypass groups and set
 * gain targets, shaper drives and bell gains. The tests read those members directly, including
 * which one of three groups per model or speed is engaged. processBlock tests cover the
 * one-sample-block bypass, the width stage, restoreControls resetting filter state, and a
 * finite-output soak over every model and speed.
 */
#include "rack/spoolwyn/SpoolwynEngine.h"
#include "TestSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using spoolwyn::SpoolwynEngine;
namespace HostParam = spoolwyn::HostParam;


// build comes before prepare; a block size of 1 makes prepare switch the whole network off.
std::unique_ptr<SpoolwynEngine> makeEngine(double rate = kRate, int block = 512)
{
    auto engine = std::make_unique<SpoolwynEngine>();
    engine->build();
    engine->prepare(rate, block);
    return engine;
}

// Which speed's groups are engaged: -1 when it is not exactly one.
int engagedSpeed(spoolwyn::SoftBypass* const* groups)
{
    // Starts at -1; a second unbypassed group returns -1 at once, and no unbypassed group leaves
    // -1.
    int found = -1;
    // Reads exactly three groups, one per speed or model.
    for (int k = 0; k < 3; ++k)
        if (! groups[k]->bypassed)
        {
            if (found >= 0)
                return -1;
            found = k;
        }
    return found;
}

// Model groups follow the same rule of exactly one engaged out of three.
int engagedModel(const SpoolwynEngine& e)
{
    return engagedSpeed(e.models);
}

// 20 dB per decade of amplitude, e.g. -6 dB gives about 0.501.
float dbToGain(double db)
{
    return static_cast<float>(std::pow(10.0, db / 20.0));
}

TEST(SpoolwynEngine, BuildsAtItsDefaults)
{
    auto e = makeEngine();
    // One expected default per control, in the order of the controls array.
    const float expected[] = { 1, 0, 0, 0, 1, 0, 0, 3, -100, 100, 3, 0, 0 };
    for (int i = 0; i < SpoolwynEngine::kNumControls; ++i)
        EXPECT_EQ(e->controls[i], expected[i]) << i;
    EXPECT_EQ(engagedModel(*e), 0);
    for (auto* groups : { e->speedEqA, e->speedEqB, e->speedCompB, e->speedEqC, e->speedCompC })
        EXPECT_EQ(engagedSpeed(groups), 1);
    EXPECT_TRUE(e->routeGroups[0]->bypassed);
    EXPECT_FALSE(e->routeGroups[1]->bypassed);
    EXPECT_TRUE(e->saturatorGroup->bypassed);
    EXPECT_TRUE(e->bumpGroup->bypassed);
    EXPECT_EQ(e->dryGain->target, 0.0f);
    EXPECT_EQ(e->wetGain->target, 1.0f);
    EXPECT_EQ(e->width, 1.0f);
}

TEST(SpoolwynEngine, SpeedAloneWaitsForTheModel)
{
    auto e = makeEngine();
    // Normalised 1.0 stores speed choice 2, yet model A's speed groups stay at 1 until a model
    // change applies the speed.
    e->setHostParam(HostParam::speed, 1.0);
    EXPECT_EQ(e->controls[HostParam::speed], 2.0f);
    EXPECT_EQ(engagedSpeed(e->speedEqA), 1);

    // Normalised 0.0 selects model index 2, whose groups then take the stored speed.
    e->setHostParam(HostParam::model, 0.0); // model C
    EXPECT_EQ(engagedModel(*e), 2);
    EXPECT_EQ(engagedSpeed(e->speedEqC), 2);
}

// Model B's two lower speeds are wired the other way round; every model's
// speed groups switch together.
struct ModelCase
{
    double modelValue;
    float speedChoice;
    int model;
    int speed;
};

class ModelSwitching : public ::testing::TestWithParam<ModelCase>
{
};

TEST_P(ModelSwitching, SelectsModelAndSpeed)
{
    const auto c = GetParam();
    auto e = makeEngine();
    // Halving maps speed choices 0, 1 and 2 onto normalised 0, 0.5 and 1.
    e->setHostParam(HostParam::speed, c.speedChoice / 2.0);
    e->setHostParam(HostParam::model, 1.0 - c.modelValue); // keep it from matching the default
    e->setHostParam(HostParam::model, c.modelValue);
    EXPECT_EQ(engagedModel(*e), c.model);
    for (auto* groups : { e->speedEqA, e->speedEqB, e->speedCompB, e->speedEqC, e->speedCompC })
        EXPECT_EQ(engagedSpeed(groups), c.speed);
}

// Model B (0.5) is the only model where choices 0 and 1 engage groups 1 and 0.
INSTANTIATE_TEST_SUITE_P(Table, ModelSwitching,
                         ::testing::Values(ModelCase { 1.0, 0.0f, 0, 0 }, ModelCase { 1.0, 1.0f, 0, 1 },
                                           ModelCase { 1.0, 2.0f, 0, 2 }, ModelCase { 0.5, 0.0f, 1, 1 },
                                           ModelCase { 0.5, 1.0f, 1, 0 }, ModelCase { 0.5, 2.0f, 1, 2 },
                                           ModelCase { 0.0, 0.0f, 2, 0 }, ModelCase { 0.0, 1.0f, 2, 1 },
                                           ModelCase { 0.0, 2.0f, 2, 2 }));

TEST(SpoolwynEngine, OutOfTableSelectorsChangeNothing)
{
    auto e = makeEngine();
    // Writing controls directly sets an out-of-table speed, so the model callback must leave the
    // model groups unchanged.
    e->controls[HostParam::speed] = 5.0f;
    e->callback(HostParam::model, 1.0f);
    EXPECT_EQ(engagedModel(*e), 0);
    // A valid speed with an out-of-table model value of 4 also changes nothing.
    e->controls[HostParam::speed] = 1.0f;
    e->callback(HostParam::model, 4.0f);
    EXPECT_EQ(engagedModel(*e), 0);

    // Routing 2 has no entry and is ignored; routing 1 swaps the two groups.
    e->callback(HostParam::routing, 2.0f);
    EXPECT_TRUE(e->routeGroups[0]->bypassed);
    EXPECT_FALSE(e->routeGroups[1]->bypassed);
    e->callback(HostParam::routing, 1.0f);
    EXPECT_FALSE(e->routeGroups[0]->bypassed);
    EXPECT_TRUE(e->routeGroups[1]->bypassed);

    e->callback(HostParam::saturator, 0.5f);
    EXPECT_TRUE(e->saturatorGroup->bypassed);
}

TEST(SpoolwynEngine, IndicesOutsideTheTableAreIgnored)
{
    auto e = makeEngine();
    std::vector<float> before(e->controls, e->controls + SpoolwynEngine::kNumControls);
    // Indices 13 and -1 for setHostParam and 12 and 40 for callback must leave every control
    // untouched.
    e->setHostParam(13, 0.5);
    e->setHostParam(-1, 0.5);
    e->callback(12, 1.0f);
    e->callback(40, 1.0f);
    EXPECT_EQ(std::vector<float>(e->controls, e->controls + SpoolwynEngine::kNumControls), before);
}

TEST(SpoolwynEngine, LinkedInputDrivesTheOutputTheOtherWay)
{
    auto e = makeEngine();
    e->setHostParam(HostParam::link, 1.0);
    // Normalised 0.75 gives +10 dB input; with the link on, the output is set to its negative.
    e->setHostParam(HostParam::input, 0.75);
    EXPECT_FLOAT_EQ(e->controls[HostParam::input], 10.0f);
    EXPECT_FLOAT_EQ(e->controls[HostParam::output], -10.0f);
    EXPECT_NEAR(e->inputGain->target, dbToGain(10.0), 1e-5f);
    EXPECT_NEAR(e->outputGain->target, dbToGain(-10.0), 1e-5f);

    // The link works both ways: an output of +6 dB drives the input to -6 dB.
    e->callback(HostParam::output, 6.0f);
    EXPECT_NEAR(e->outputGain->target, dbToGain(6.0), 1e-5f);
    EXPECT_NEAR(e->inputGain->target, dbToGain(-6.0), 1e-5f);
    EXPECT_FLOAT_EQ(e->controls[HostParam::input], -6.0f);
}

TEST(SpoolwynEngine, OutputAtOrBelowMinus100DbIsSilent)
{
    auto e = makeEngine();
    // At -100 dB and below the target is exactly zero rather than the dB-to-gain value.
    e->setOutputDb(-100.0);
    EXPECT_EQ(e->outputGain->target, 0.0f);
    e->setOutputDb(-140.0);
    EXPECT_EQ(e->outputGain->target, 0.0f);
}

TEST(SpoolwynEngine, RepeatedValuesReachTheNetworkOnce)
{
    auto e = makeEngine();
    e->setHostParam(HostParam::routing, 0.0);
    EXPECT_FALSE(e->routeGroups[0]->bypassed);
    // Put the group back by hand: a repeated value must not touch it again.
    e->routeGroups[0]->setBypassed(true);
    // The same value again must leave the group as set by hand, because unchanged values are
    // skipped.
    e->setHostParam(HostParam::routing, 0.0);
    EXPECT_TRUE(e->routeGroups[0]->bypassed);
}

TEST(SpoolwynEngine, MixLaw)
{
    auto e = makeEngine();
    e->setMix(1.0);
    EXPECT_EQ(e->dryGain->target, 0.0f);
    EXPECT_EQ(e->wetGain->target, 1.0f);
    e->setMix(0.5);
    // At half mix both gains come out as 0.4902; the two ends give exact 0 and 1.
    EXPECT_NEAR(e->dryGain->target, 0.4902f, 1e-4f);
    EXPECT_NEAR(e->wetGain->target, 0.4902f, 1e-4f);
    e->setMix(0.0);
    EXPECT_EQ(e->dryGain->target, 1.0f);
    EXPECT_EQ(e->wetGain->target, 0.0f);
}

TEST(SpoolwynEngine, SaturationRaisesDriveAndLowersMakeup)
{
    auto e = makeEngine();
    e->setHostParam(HostParam::saturation, 0.5);
    // Normalised 0.5 stores 4.1; shapers A and B get one drive and shaper C a slightly different
    // one, while every makeup gain drops to -2 dB.
    EXPECT_FLOAT_EQ(e->controls[HostParam::saturation], 4.1f);
    EXPECT_NEAR(e->shaperA->drive, 1.78513f, 1e-5f);
    EXPECT_NEAR(e->shaperB->drive, 1.78513f, 1e-5f);
    EXPECT_NEAR(e->shaperC->drive, 1.785f, 1e-5f);
    for (auto* g : e->makeupGains)
        EXPECT_NEAR(g->target, dbToGain(-2.0), 1e-6f);
}

TEST(SpoolwynEngine, InputLevelTiltsTheModelBells)
{
    auto e = makeEngine();
    e->setInputDb(-20.0);
    // Input at -20 dB raises the two bells by 1.8 and 1.24 dB; at +20 dB the first bell moves the
    // other way.
    EXPECT_NEAR(e->inputBells[0]->gain, std::pow(10.0, 1.8 / 20.0), 1e-9);
    EXPECT_NEAR(e->inputBells[1]->gain, std::pow(10.0, 1.24 / 20.0), 1e-9);
    e->setInputDb(20.0);
    EXPECT_NEAR(e->inputBells[0]->gain, std::pow(10.0, -1.8 / 20.0), 1e-9);
}

TEST(SpoolwynEngine, WidthZeroIsMonoAndWideBoostsSide)
{
    for (float width : { 0.0f, 1.5f })
    {
        auto e = makeEngine(kRate, 1); // network off: only width acts
        e->width = width;
        std::vector<float> l(64, 0.6f), r(64, 0.2f);
        e->processBlock(l.data(), r.data(), 64);
        // mid = (0.6 + 0.2) / 2 = 0.4; at width 1.5 side = -0.3, so the left sample is 0.7 and the
        // right 0.1, and width 0 gives 0.4 on both.
        const float mid = 0.4f, side = (0.2f - 0.6f) * width * 0.5f;
        EXPECT_NEAR(l[10], mid - side, 1e-6f) << width;
        EXPECT_NEAR(r[10], mid + side, 1e-6f) << width;
    }
}

TEST(SpoolwynEngine, OneSampleBlocksBypassTheNetwork)
{
    auto e = makeEngine(kRate, 1);
    EXPECT_TRUE(e->bypassAll);
    EXPECT_EQ(e->blockSize, 1);
    std::vector<float> l(100), r(100);
    for (int i = 0; i < 100; ++i)
        l[static_cast<std::size_t>(i)] = r[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(i * 0.1));
    auto expected = l;
    e->processBlock(l.data(), r.data(), 100);
    // With bypassAll set, 100 samples through one-sample blocks come back bit for bit at the
    // default width.
    EXPECT_EQ(l, expected);
}

TEST(SpoolwynEngine, RestoreAppliesEveryControlAndClearsState)
{
    auto e = makeEngine();
    std::vector<float> l(512, 0.5f), r(512, 0.5f);
    e->processBlock(l.data(), r.data(), 512);
    // The filter must hold state before the restore, or the reset check at the end would prove
    // nothing.
    ASSERT_NE(e->subsonic->stage1.z1[0], 0.0f);

    // Model B at speed choice 0, link on, saturator and bump on, routing 1,
    // noise -60 dB, width 50 %, saturation 8.2.
    const float snapshot[] = { 0.5f, 4.0f, -3.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f, -60.0f, 50.0f, 2.0f, 8.2f, 0.0f };
    e->restoreControls(snapshot);

    EXPECT_EQ(engagedModel(*e), 1);
    EXPECT_EQ(engagedSpeed(e->speedEqB), 1);
    EXPECT_FALSE(e->saturatorGroup->bypassed);
    EXPECT_FALSE(e->bumpGroup->bypassed);
    EXPECT_FALSE(e->routeGroups[0]->bypassed);
    EXPECT_TRUE(e->routeGroups[1]->bypassed);
    EXPECT_FLOAT_EQ(e->width, 0.5f);
    EXPECT_NEAR(e->noise.hiss.target, dbToGain(-60.0), 1e-7f);
    // With the link on, the output level wins over the input level.
    EXPECT_FLOAT_EQ(e->controls[HostParam::output], -3.0f);
    // The input mirrors the restored output level of -3 dB.
    EXPECT_FLOAT_EQ(e->controls[HostParam::input], 3.0f);
    EXPECT_NEAR(e->outputGain->target, dbToGain(-3.0), 1e-5f);
    EXPECT_NEAR(e->inputGain->target, dbToGain(3.0), 1e-5f);
    // Saturation 8.2 sets shaper C's drive to 2.57.
    EXPECT_NEAR(e->shaperC->drive, 2.57f, 1e-5f);
    // The whole network was reset: the subsonic filter forgot the DC it saw.
    EXPECT_EQ(e->subsonic->stage1.z1[0], 0.0f);
    EXPECT_EQ(e->subsonic->stage2.z2[1], 0.0f);
}

TEST(SpoolwynEngine, SoakAcrossEveryModelAndSpeedStaysFinite)
{
    auto e = makeEngine(kRate, 512);
    e->setHostParam(HostParam::saturator, 1.0);
    e->setHostParam(HostParam::bump, 1.0);
    e->setHostParam(HostParam::noise, 1.0);
    e->setHostParam(HostParam::saturation, 1.0);
    e->setHostParam(HostParam::input, 1.0);
    e->setHostParam(HostParam::width, 1.0);

    std::vector<float> l(733), r(733);
    unsigned seed = 1;
    // Linear congruential step modulo 2^32; the top 24 bits divided by 2^23, minus 1, give a value
    // in [-1, 1).
    auto noise = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
    };
    for (int round = 0; round < 600; ++round)
    {
        if (round % 20 == 0)
        {
            // Every 20 rounds the speed steps through 0, 0.5 and 1 and the mix through 0, 1/3, 2/3
            // and 1, while the model changes every 60 rounds.
            e->setHostParam(HostParam::speed, (round / 20 % 3) / 2.0);
            e->setHostParam(HostParam::model, (round / 60 % 3) / 2.0);
            e->setHostParam(HostParam::mix, (round / 20 % 4) / 3.0);
        }
        // Loud bursts, silence and full-scale noise in turn.
        const float scale = round % 7 == 0 ? 1000.0f : (round % 5 == 0 ? 0.0f : 1.0f);
        for (std::size_t i = 0; i < l.size(); ++i)
        {
            l[i] = noise() * scale;
            r[i] = noise() * scale;
        }
        e->processBlock(l.data(), r.data(), static_cast<int>(l.size()));
        for (std::size_t i = 0; i < l.size(); ++i)
            ASSERT_TRUE(std::isfinite(l[i]) && std::isfinite(r[i])) << "round " << round;
    }
}

} // namespace
