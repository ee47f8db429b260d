#include "TapesimSlot.h"

#include "rack/RackConstants.h"
#include "core/unit/TidewendUnitTable.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace twv
{
namespace
{
    const ostrel::airwindows::SeedKey kWowKey { "Tidewend", "rack.tapesim.wow" };
    const ostrel::airwindows::SeedKey kFlutterKey { "Tidewend", "rack.tapesim.flutter" };
    constexpr const char* kFlutterEffect = "Flutter2";

    // Flutter2's parameters, and the speeds that make one instance a slow wow
    // and the other a faster flutter. Both always run fully wet.
    constexpr int kDepthParam = 0;
    constexpr int kSpeedParam = 1;
    constexpr int kDryWetParam = 2;
    constexpr float kWowSpeed = 0.25f;
    constexpr float kFlutterSpeed = 0.5f;
    constexpr float kFullyWet = 1.0f;

    // A unit's deviation scales the depth's fourth power, the curve Flutter2
    // itself puts on its depth control.
    constexpr double kDepthCurvePower = 4.0;

    constexpr int kWowValue = 0;
    constexpr int kFlutterValue = 1;
} // namespace

TapesimSlot::TapesimSlot()
{
    engine.build();
    wow = ostrel::airwindows::create(kFlutterEffect, kWowKey);
    flutter = ostrel::airwindows::create(kFlutterEffect, kFlutterKey);
    appliedHostValues.fill(std::numeric_limits<double>::quiet_NaN());
}

// The effects go first, then the engine, the reverse of the order they were made in.
TapesimSlot::~TapesimSlot()
{
    flutter.reset();
    wow.reset();
}

void TapesimSlot::prepare(double newSampleRate, int newMaxBlock)
{
    sampleRate = newSampleRate;
    maxBlock = newMaxBlock < 2 ? 1 : newMaxBlock;
    engine.prepare(sampleRate, maxBlock);
    engineActive = sampleRate >= kMinEngineRate;

    for (auto* effect : { wow.get(), flutter.get() })
        if (effect != nullptr)
        {
            effect->reset();
            effect->setSampleRate(sampleRate);
        }
}

void TapesimSlot::takeHandoff()
{
    if (! pending.load())
        return;
    // One try only: the audio thread never waits. A busy lock means the
    // restoring thread is still writing; the hand-off waits for a later block.
    if (! handoffLock.tryEnter())
        return;

    engine.restoreControls(pendingControls.data());
    appliedHostValues = pendingHostValues;
    ++handoffsAppliedCount;
    pending.exchange(false);
    handoffLock.exit();
}

void TapesimSlot::applyPinnedSettings()
{
    for (int i = 0; i < kNumHostValues; ++i)
    {
        const auto index = static_cast<std::size_t>(i);
        // A NaN never compares equal, so the first block sends every value.
        if (! (appliedHostValues[index] == pinnedHostValues[index]))
        {
            engine.setHostParam(i, pinnedHostValues[index]);
            appliedHostValues[index] = pinnedHostValues[index];
            ++hostValuesSentCount;
        }
    }
}

void TapesimSlot::process(float* left, float* right, int numSamples, const float* values)
{
    guardModuleInput(left, right, numSamples);
    takeHandoff();
    applyPinnedSettings();

    if (engineActive)
        engine.processBlock(left, right, numSamples);

    wowPercent = values[kWowValue];
    flutterPercent = values[kFlutterValue];
    runWowFlutter(left, right, numSamples);
}

void TapesimSlot::flush(float* left, float* right, int numSamples)
{
    runWowFlutter(left, right, numSamples);
}

float TapesimSlot::depthFor(float percent, int unitEntry) const
{
    float w = percent;
    if (unit != nullptr && unit->deviates(unitEntry))
    {
        const double v = unit->deviation(unitEntry);
        const double d = std::clamp(static_cast<double>(w) / kPercent, 0.0, 1.0);
        double t = std::pow(std::max(d, 0.0), kDepthCurvePower);
        t = unit->isAdditive(unitEntry) ? t + v : t * v;
        t = std::clamp(t, 0.0, 1.0);
        w = static_cast<float>(kPercent * std::pow(t, 1.0 / kDepthCurvePower));
    }
    return std::clamp(w / kPercent, 0.0f, 1.0f);
}

void TapesimSlot::runWowFlutter(float* left, float* right, int numSamples)
{
    if (wow == nullptr || flutter == nullptr)
        return;

    namespace entries = ostrel::unit::tables::Tidewend;
    float* channels[] = { left, right };

    wow->setParameter(kDepthParam, depthFor(wowPercent, entries::tapesimWowDepth));
    wow->setParameter(kSpeedParam, kWowSpeed);
    wow->setParameter(kDryWetParam, kFullyWet);
    wow->process(channels, channels, numSamples);

    flutter->setParameter(kDepthParam, depthFor(flutterPercent, entries::tapesimFlutterDepth));
    flutter->setParameter(kSpeedParam, kFlutterSpeed);
    flutter->setParameter(kDryWetParam, kFullyWet);
    flutter->process(channels, channels, numSamples);
}

void TapesimSlot::restoreState(const float* /*values*/)
{
    // All the heavy work happens here, on the restoring thread, on an engine
    // of its own; the audio thread only copies the finished settings in.
    auto scratch = std::make_unique<spoolwyn::SpoolwynEngine>();
    scratch->build();
    scratch->prepare(sampleRate, maxBlock);
    for (int i = 0; i < kNumHostValues; ++i)
        scratch->setHostParam(i, pinnedHostValues[static_cast<std::size_t>(i)]);

    handoffLock.enter();
    std::copy(scratch->controls, scratch->controls + kNumHostValues, pendingControls.begin());
    pendingHostValues = pinnedHostValues;
    pending.exchange(true);
    handoffLock.exit();
}

} // namespace twv
