// The tape network: which nodes exist, how they are wired and how a freshly
// built engine is set.
#include "SpoolwynEngine.h"

#include <cmath>

namespace spoolwyn
{
namespace
{
    // Model A's subsonic filter keeps tape-transport rumble out of the limiter.
    constexpr float kSubsonicHz = 26.0f;
    constexpr double kModelALowPassHz = 16900.0;

    constexpr double kInputBellQ = 1.9;
    constexpr double kInputBellBHz = 5200.0;
    constexpr double kInputBellCHz = 2100.0;

    // The low-frequency head bump.
    constexpr double kBumpHz = 149.0;
    constexpr double kBumpQ = 0.94;
    constexpr double kBumpDb = 1.91;

    // Fixed level stages of each model, in the order they sit in the model.
    constexpr double kModelATrimDb[] = { -2.8, 1.15 };
    constexpr double kModelBPreCompDb = 0.8;
    constexpr double kModelBPostCompDb[] = { -0.87, -0.4, 1.15 };
    constexpr double kModelCPreCompDb = 4.07;
    constexpr double kModelCPostCompDb[] = { -1.8, -3.4, 0.7 };

    constexpr int kStartSpeed = 1;
    constexpr double kStartMix = 1.0;

    // Maps a table row to the type constant of the node that will hold it: the two biquad bands to
    // BiquadNode's constants and the rest to SvfEqNode's. The final return runs only for a value
    // outside the listed enumerators.
    int bandType(tables::Band band)
    {
        switch (band)
        {
            case tables::Band::Bell: return SvfEqNode::bell;
            case tables::Band::LowPass: return SvfEqNode::lowPass;
            case tables::Band::HighPass: return SvfEqNode::highPass;
            case tables::Band::HighShelf: return SvfEqNode::highShelf;
            case tables::Band::BqLowPass: return BiquadNode::lowPass;
            case tables::Band::BqHighPass: return BiquadNode::highPass;
        }
        return SvfEqNode::bell;
    }

    bool isBiquad(tables::Band band)
    {
        return band == tables::Band::BqLowPass || band == tables::Band::BqHighPass;
    }
} // namespace

template <typename NodeType>
NodeType* SpoolwynEngine::mk()
{
    // The engine keeps ownership in nodes. The raw pointer handed out, and stored by every
    // container, stays valid as long as that vector holds the node.
    auto node = std::make_unique<NodeType>();
    auto* raw = node.get();
    nodes.push_back(std::move(node));
    return raw;
}

SoftBypass* SpoolwynEngine::sb(std::initializer_list<net::Node*> children, bool bypassed)
{
    auto* group = mk<SoftBypass>();
    group->inner.children.assign(children.begin(), children.end());
    group->bypassed = bypassed;
    // The mix is set directly rather than through setBypassed, so a freshly built group starts
    // settled in its state with no fade.
    group->mixCurrent = group->mixTarget = bypassed ? 0.0f : 1.0f;
    return group;
}

SvfEqNode* SpoolwynEngine::svf(double frequency, double q, double gainDb, int type, bool bypassed)
{
    auto* filter = mk<SvfEqNode>();
    filter->configure(frequency, q, gainDb, type);
    // bypassed sets the disabled flag, so a Chain or SvfSeries skips this filter outright instead
    // of fading it.
    filter->disabled = bypassed;
    return filter;
}

BiquadNode* SpoolwynEngine::biq(double frequency, int type)
{
    constexpr double unityQ = 1.0;
    constexpr double unityGainDb = 0.0;
    auto* filter = mk<BiquadNode>();
    filter->configure(frequency, unityQ, unityGainDb, type);
    return filter;
}

// Neighbouring state-variable bands go into one series, which runs them faster than a chain.
template <typename Table>
SoftBypass* SpoolwynEngine::speedEq(const Table& filters)
{
    auto* group = sb({}, false);
    net::SvfSeries* series = nullptr;
    // Example: kSpeedEqB0 yields four children: a biquad, a series of twelve bells, a biquad and a
    // series of two bells. Each biquad row clears series, so the next state-variable row starts a
    // new one.
    for (const auto& f : filters)
    {
        if (isBiquad(f.band))
        {
            group->inner.children.push_back(biq(f.frequency, bandType(f.band)));
            series = nullptr;
            continue;
        }
        if (series == nullptr)
        {
            series = mk<net::SvfSeries>();
            group->inner.children.push_back(series);
        }
        series->add(svf(f.frequency, f.q, f.gainDb, bandType(f.band), false));
    }
    return group;
}

CompNode* SpoolwynEngine::comp(const tables::Compressor& settings)
{
    auto* c = mk<CompNode>();
    c->releaseMs = settings.releaseMs;
    c->attackMs = settings.attackMs;
    c->thresholdDb = settings.thresholdDb;
    c->slope = settings.slope;
    c->kneeDb = 0.0;
    return c;
}

SoftBypass* SpoolwynEngine::speedComp(const tables::Compressor& settings)
{
    auto* c = comp(settings);
    return sb({ c }, false);
}

GainNode* SpoolwynEngine::fixedGain(double db)
{
    auto* g = mk<GainNode>();
    // Example: kModelBPreCompDb of 0.8 dB gives a factor of 10^0.04 ≈ 1.0965.
    g->setGain(std::pow(10.0, db / 20.0));
    return g;
}

void SpoolwynEngine::buildModelA()
{
    speedEqA[0] = speedEq(tables::kSpeedEqA0);
    speedEqA[1] = speedEq(tables::kSpeedEqA1);
    speedEqA[2] = speedEq(tables::kSpeedEqA2);

    subsonic = mk<LinkwitzNode>();
    subsonic->cutoff = kSubsonicHz;
    subsonic->outputType = LinkwitzNode::highPass;
    // Coefficients are computed at the default 44100 Hz so the filter has valid values before the
    // engine's prepare recomputes them at the host's rate.
    subsonic->prepare(subsonic->sampleRate);

    shaperA = mk<AtanShaper>();
    makeupGains[0] = mk<GainNode>();
    auto* lowPass = biq(kModelALowPassHz, BiquadNode::lowPass);
    auto* limiter = comp(tables::kLimiterA);
    auto* trim0 = fixedGain(kModelATrimDb[0]);
    auto* trim1 = fixedGain(kModelATrimDb[1]);

    // Only one of the three speed equalisers is engaged at a time; the other two stay in the list,
    // bypassed.
    models[0] = sb({ subsonic, lowPass, speedEqA[0], speedEqA[1], speedEqA[2], limiter, shaperA, makeupGains[0], trim0, trim1 },
                   false);
}

void SpoolwynEngine::buildModelB()
{
    inputBells[0] = svf(kInputBellBHz, kInputBellQ, 0.0, SvfEqNode::bell, false);
    speedEqB[1] = speedEq(tables::kSpeedEqB1);
    // The equalisers and compressors are indexed by speed, and their list order here is 1, 0, 2.
    // Which index a host speed engages is decided by switchModel's swap of model B's two lower
    // speeds.
    speedEqB[0] = speedEq(tables::kSpeedEqB0);
    speedEqB[2] = speedEq(tables::kSpeedEqB2);
    speedCompB[1] = speedComp(tables::kSpeedCompB[1]);
    speedCompB[0] = speedComp(tables::kSpeedCompB[0]);
    speedCompB[2] = speedComp(tables::kSpeedCompB[2]);
    shaperB = mk<AtanShaper>();
    makeupGains[1] = mk<GainNode>();
    auto* preComp = fixedGain(kModelBPreCompDb);
    auto* post0 = fixedGain(kModelBPostCompDb[0]);
    auto* post1 = fixedGain(kModelBPostCompDb[1]);
    auto* post2 = fixedGain(kModelBPostCompDb[2]);

    models[1] = sb({ inputBells[0], speedEqB[1], speedEqB[0], speedEqB[2], shaperB, makeupGains[1], preComp, speedCompB[1],
                     speedCompB[0], speedCompB[2], post0, post1, post2 },
                   false);
}

void SpoolwynEngine::buildModelC()
{
    speedEqC[0] = speedEq(tables::kSpeedEqC0);
    speedEqC[1] = speedEq(tables::kSpeedEqC1);
    speedEqC[2] = speedEq(tables::kSpeedEqC2);
    inputBells[1] = svf(kInputBellCHz, kInputBellQ, 0.0, SvfEqNode::bell, false);
    speedCompC[0] = speedComp(tables::kSpeedCompC[0]);
    speedCompC[1] = speedComp(tables::kSpeedCompC[1]);
    speedCompC[2] = speedComp(tables::kSpeedCompC[2]);
    shaperC = mk<AsinhShaper>();
    makeupGains[2] = mk<GainNode>();
    auto* preComp = fixedGain(kModelCPreCompDb);
    auto* post0 = fixedGain(kModelCPostCompDb[0]);
    auto* post1 = fixedGain(kModelCPostCompDb[1]);
    auto* post2 = fixedGain(kModelCPostCompDb[2]);

    models[2] = sb({ speedEqC[0], speedEqC[1], speedEqC[2], inputBells[1], shaperC, makeupGains[2], preComp, speedCompC[0],
                     speedCompC[1], speedCompC[2], post0, post1, post2 },
                   false);
}

void SpoolwynEngine::build()
{
    // A second call returns at once, so the network is built only once per engine.
    if (! nodes.empty())
        return;

    buildModelA();
    buildModelB();
    buildModelC();

    routeGroups[0] = sb({ mk<Pass>() }, false);
    routeGroups[1] = sb({ mk<Pass>() }, false);
    inputGain = mk<GainNode>();
    inputGain->setGain(1.0);
    // The saturator and the head bump start bypassed.
    saturatorGroup = sb({ mk<net::SatuNode>() }, true);
    bumpShelf = svf(kBumpHz, kBumpQ, kBumpDb, SvfEqNode::lowShelf, false);
    bumpGroup = sb({ bumpShelf }, true);
    outputGain = mk<GainNode>();
    outputGain->setGain(1.0);
    wetGain = mk<GainNode>();
    wetGain->setGain(1.0);

    auto* wetChain = mk<net::Chain>();
    // The wet signal runs through input gain, saturator, the three models, head bump, output gain
    // and wet gain in this order, between the two route groups.
    wetChain->children = { routeGroups[0], inputGain, saturatorGroup, models[0], models[1], models[2],
                           bumpGroup, outputGain, routeGroups[1], wetGain };

    dryGain = mk<GainNode>();
    dryGain->setGain(0.0);
    split = mk<Split>();
    split->dry = dryGain;
    split->wet = wetChain;
    // The root holds only the split, which runs the dry gain on the buffers and the wet chain on a
    // copy, then sums the two.
    root.children = { split };

    // Starting state: model A at the middle speed, routed through the second
    // pass-through group, fully wet at unity level.
    models[1]->setBypassed(true);
    models[2]->setBypassed(true);
    setIps(kStartSpeed);
    routeGroups[0]->setBypassed(true);
    setMix(kStartMix);

    shaperA->drive = shaperB->drive = 1.0f;
    shaperC->drive = 1.0f;
    for (auto* makeup : makeupGains)
        makeup->setGain(1.0);

    setInputDb(0.0);
    outputGain->setGain(1.0);

    for (int i = 0; i < kNumControls; ++i)
    {
        controls[i] = kHostParams[static_cast<std::size_t>(i)].initial;
        // With sent false, the first host value for each control is applied even if it equals
        // lastSent.
        lastSent[i] = 0.0f;
        sent[i] = false;
    }
}

} // namespace spoolwyn
