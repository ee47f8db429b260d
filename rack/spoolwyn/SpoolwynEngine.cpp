/*
 * Turns host parameter values into node settings and runs the built network on audio. A host
 * change passes through setHostParam, which denormalises, snaps and de-duplicates it, and then
 * through callback, which routes it to that control's setter. restoreControls reapplies every
 * control at once. processBlock cuts the buffers into chunks of at most blockSize, adds noise,
 * runs the root's split of dry and wet paths and finally applies stereo width. prepare must run
 * before processBlock so scratch buffers, ramps and filters match the block size and sample rate.
 */
#include "SpoolwynEngine.h"

#include "DenormalGuard.h"

#include <algorithm>
#include <cmath>

namespace spoolwyn
{
namespace
{
    constexpr double kSilenceDb = -100.0;
    // Level knobs act in steps of a hundredth of a dB, the make-up in tenths.
    constexpr double kLevelStepDb = 0.01;
    constexpr double kMakeupStepDb = 0.1;

    // The mix law: equal-power positions through a -100..0 dB fader whose
    // middle sits at -12 dB.
    constexpr double kFaderRangeDb = 100.0;
    constexpr double kFaderCurve = 5.4222708;

    // Saturation amount 0..8.2 raises the shapers' drive and lowers the make-up.
    constexpr double kMaxSaturation = 8.2;
    constexpr double kDriveSpanAB = 1.57026;
    constexpr double kDriveSpanC = 1.57;
    constexpr double kMakeupSpanDb = -4.12;

    // Input level -20..20 dB tilts the models' input bells against it.
    constexpr double kInputSpanDb = 40.0;
    constexpr double kInputMinDb = -20.0;
    constexpr double kBellBSwingDb = 1.8;
    constexpr double kBellCSwingDb = 1.24;

    constexpr double kWidthPercent = 100.0;

    // Model selector values and the group each one switches on.
    constexpr int kModelAValue = 3;
    constexpr int kModelBValue = 2;
    constexpr int kModelCValue = 1;
    constexpr int kNumSpeeds = 3;

    // Routing selector values.
    constexpr int kRouteFirst = 1;
    constexpr int kRouteSecond = 3;

    // Level steps are whole hundredths (or tenths) of a dB. The tolerance keeps
    // a value that is a whole step in decimal (10 dB, -100 dB) from losing a
    // step to binary rounding, so -100 dB stays exact silence and 10 dB stays
    // 10 dB rather than 9.99.
    constexpr double kStepTolerance = 1e-3; // in steps

    double truncateTowardZero(double value, double step)
    {
        const double steps = value / step;
        // Example: 10 dB is 1000 steps of 0.01 but may divide to 999.99999; the added 0.001 step
        // lifts it past 1000 before trunc. In the other direction, -41.2 steps become -41.201 and
        // truncate to -41.
        return std::trunc(steps + std::copysign(kStepTolerance, steps)) * step;
    }

    double gainFromDb(double db)
    {
        // Anything at or below -100 dB becomes exactly zero gain rather than a tiny factor.
        return db > kSilenceDb ? std::pow(10.0, db / 20.0) : 0.0;
    }

    void engage(SoftBypass* group)
    {
        if (! group->bypassed)
            return;
        group->setBypassed(false);
        // Children are reset only when a bypassed group is engaged, so the fade-in starts from
        // cleared state instead of what was left when the group faded out.
        for (auto* child : group->inner.children)
            child->reset();
    }

    void bypass(SoftBypass* group)
    {
        group->setBypassed(true);
    }

    void setEngaged(SoftBypass* group, bool engaged)
    {
        if (engaged)
            engage(group);
        else
            bypass(group);
    }
} // namespace

SpoolwynEngine::~SpoolwynEngine()
{
    root.children.clear();
    // Nodes are destroyed newest first, after the root has dropped its pointers to them.
    while (! nodes.empty())
        nodes.pop_back();
}

//==============================================================================
void SpoolwynEngine::Split::prepare(double rate)
{
    dry->prepare(rate);
    wet->prepare(rate);
}

void SpoolwynEngine::Split::reset()
{
    dry->reset();
    wet->reset();
}

void SpoolwynEngine::Split::reserve(int maxBlock)
{
    if (static_cast<int>(leftCopy.size()) < maxBlock)
    {
        leftCopy.resize(static_cast<std::size_t>(maxBlock));
        rightCopy.resize(static_cast<std::size_t>(maxBlock));
    }
    dry->reserve(maxBlock);
    wet->reserve(maxBlock);
}

void SpoolwynEngine::Split::process(float* left, float* right, int numSamples)
{
    // Only grows when a block is longer than the one reserved in prepare.
    if (static_cast<int>(leftCopy.size()) < numSamples)
    {
        leftCopy.resize(static_cast<std::size_t>(numSamples));
        rightCopy.resize(static_cast<std::size_t>(numSamples));
    }
    std::copy(left, left + numSamples, leftCopy.begin());
    std::copy(right, right + numSamples, rightCopy.begin());

    dry->process(left, right, numSamples);
    // The dry gain acts on the live buffers in place and the wet chain on the copies. Their sum is
    // the output, so with dryGain at 0 only the wet path is heard.
    wet->process(leftCopy.data(), rightCopy.data(), numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        left[i] += leftCopy[static_cast<std::size_t>(i)];
        right[i] += rightCopy[static_cast<std::size_t>(i)];
    }
}

//==============================================================================
void SpoolwynEngine::setMix(double mix)
{
    auto faderGain = [](double position) {
        const double level = kFaderRangeDb * std::pow(position, 1.0 / kFaderCurve) - kFaderRangeDb;
        return gainFromDb(level);
    };
    // Example: mix 1 gives wet position 1, which is 0 dB and unity gain, and dry position 0, which
    // is -100 dB and so exact silence. Mix 0.5 puts both positions at 0.7071, about -6.19 dB each.
    const double dryPosition = std::sqrt(std::clamp(1.0 - std::fabs(mix), 0.0, 1.0));
    const double wetPosition = std::sqrt(std::clamp(1.0 - std::fabs(1.0 - mix), 0.0, 1.0));
    dryGain->setGain(faderGain(dryPosition));
    wetGain->setGain(faderGain(wetPosition));
}

void SpoolwynEngine::setSat(double amount)
{
    const double t = amount / kMaxSaturation;
    shaperA->drive = static_cast<float>(1.0 + kDriveSpanAB * t);
    shaperB->drive = static_cast<float>(1.0 + kDriveSpanAB * t);
    shaperC->drive = static_cast<float>(1.0 + kDriveSpanC * t);

    // Example: full saturation 8.2 gives t = 1, drives of 2.57026 for A and B and 2.57 for C, and
    // a make-up of -4.12 dB truncated to -4.1 dB.
    const double makeupDb = truncateTowardZero(kMakeupSpanDb * t, kMakeupStepDb);
    const double makeup = gainFromDb(makeupDb);
    for (auto* g : makeupGains)
        g->setGain(makeup);
}

void SpoolwynEngine::setInputDb(double db)
{
    inputGain->setGain(gainFromDb(truncateTowardZero(db, kLevelStepDb)));

    // Example: 0 dB input gives t = 0.5 and flat 0 dB bells. -20 dB raises model B's bell to +1.8
    // dB, and +20 dB lowers it to -1.8 dB. The bells follow the untruncated value.
    const double t = (db - kInputMinDb) / kInputSpanDb;
    const double bellBDb = kBellBSwingDb - 2.0 * kBellBSwingDb * t;
    const double bellCDb = kBellCSwingDb - 2.0 * kBellCSwingDb * t;
    inputBells[0]->setGainTarget(std::min(std::pow(10.0, bellBDb / 20.0), net::FilterShell::kMaxLinearGain));
    inputBells[1]->setGainTarget(std::min(std::pow(10.0, bellCDb / 20.0), net::FilterShell::kMaxLinearGain));
}

void SpoolwynEngine::setOutputDb(double db)
{
    outputGain->setGain(gainFromDb(truncateTowardZero(db, kLevelStepDb)));
}

void SpoolwynEngine::setSwitch3(SoftBypass* const* groups, int selected)
{
    // Only the selected group of the three is engaged; an index outside 0..2 bypasses all three.
    for (int k = 0; k < 3; ++k)
        setEngaged(groups[k], k == selected);
}

void SpoolwynEngine::setIps(int speed)
{
    setSwitch3(speedEqA, speed);
    for (int k = 0; k < kNumSpeeds; ++k)
    {
        setEngaged(speedEqB[k], k == speed);
        setEngaged(speedCompB[k], k == speed);
    }
    for (int k = 0; k < kNumSpeeds; ++k)
    {
        setEngaged(speedEqC[k], k == speed);
        setEngaged(speedCompC[k], k == speed);
    }
}

//==============================================================================
void SpoolwynEngine::applyInput(float db)
{
    setInputDb(db);
    // With link on, the output follows as the negated input, and its stored control is updated to
    // match.
    if (controls[HostParam::link] != 0.0f)
    {
        setOutputDb(-db);
        controls[HostParam::output] = -db;
    }
}

void SpoolwynEngine::applyOutput(float db)
{
    setOutputDb(db);
    if (controls[HostParam::link] != 0.0f)
    {
        setInputDb(-db);
        controls[HostParam::input] = -db;
    }
}

void SpoolwynEngine::applyGroupSwitch(SoftBypass* group, float value)
{
    // Only exact 0 and 1 act; any other value leaves the group as it is.
    if (value == 0.0f)
        bypass(group);
    else if (value == 1.0f)
        engage(group);
}

void SpoolwynEngine::applyRouting(float value)
{
    // Values other than 1 and 3 leave the routing unchanged.
    if (value == static_cast<float>(kRouteFirst))
    {
        engage(routeGroups[0]);
        bypass(routeGroups[1]);
    }
    else if (value == static_cast<float>(kRouteSecond))
    {
        bypass(routeGroups[0]);
        engage(routeGroups[1]);
    }
}

void SpoolwynEngine::switchModel(float model, float speedChoice)
{
    int modelIndex = -1;
    if (model == static_cast<float>(kModelAValue))
        modelIndex = 0;
    else if (model == static_cast<float>(kModelBValue))
        modelIndex = 1;
    else if (model == static_cast<float>(kModelCValue))
        modelIndex = 2;

    int speed = -1;
    for (int s = 0; s < kNumSpeeds; ++s)
        if (speedChoice == static_cast<float>(s))
            speed = s;

    // Both the model value and the speed must match a known choice; otherwise nothing switches.
    if (modelIndex < 0 || speed < 0)
        return;

    // Model B's speed switch is wired the other way round for its two lower
    // speeds.
    if (modelIndex == 1 && speed < 2)
        speed = 1 - speed;

    // Example: model B with speed choice 0 engages index 1 of every speed group.
    setSwitch3(models, modelIndex);
    setIps(speed);
}

void SpoolwynEngine::callback(int index, float value)
{
    switch (index)
    {
        case HostParam::mix: setMix(value); break;
        case HostParam::input: applyInput(value); break;
        case HostParam::output: applyOutput(value); break;
        case HostParam::saturator: applyGroupSwitch(saturatorGroup, value); break;
        case HostParam::bump: applyGroupSwitch(bumpGroup, value); break;
        case HostParam::routing: applyRouting(value); break;
        case HostParam::noise:
            // The noise control is in dB. A value of -100 or below silences it; any other value
            // becomes one linear level for both hum and hiss.
            noise.setLevel(value > static_cast<float>(kSilenceDb) ? std::pow(10.0f, value / 20.0f) : 0.0f);
            break;
        case HostParam::width: width = value / static_cast<float>(kWidthPercent); break;
        case HostParam::model: switchModel(value, controls[HostParam::speed]); break;
        case HostParam::saturation: setSat(value); break;
        default:
            // Link and speed are read by the other controls; the spare acts on nothing.
            break;
    }
}

void SpoolwynEngine::setHostParam(int index, double normalised)
{
    if (index < 0 || index >= kNumControls)
        return;

    const auto& range = kHostParams[static_cast<std::size_t>(index)];
    const double span = range.end - range.start;

    // The current control value is put back on the host's 0..1 scale, skew included. A new value
    // equal to it in float precision is taken as an echo and ignored.
    double present = std::clamp((static_cast<double>(controls[index]) - range.start) / span, 0.0, 1.0);
    if (range.skew != 1.0)
        present = std::pow(present, range.skew);
    if (static_cast<float>(normalised) == static_cast<float>(present))
        return;

    double v = std::clamp(normalised, 0.0, 1.0);
    if (v > 0.0 && range.skew != 1.0)
        v = std::exp(std::log(v) / range.skew);
    double x = range.start + span * v;
    // Example: for a range starting at -20 with step 0.01, x = 3.456 gives floor(2345.6 + 0.5) ×
    // 0.01 - 20 = 3.46.
    x = std::floor((x - range.start) / range.step + 0.5) * range.step + range.start;
    if (x <= range.start)
        x = range.start;
    else if (x >= range.end)
        x = range.end;

    const auto plain = static_cast<float>(x);
    // A repeat of the last applied plain value is dropped, so host values that land on the same
    // step do not trigger fades or resets again.
    if (sent[index] && lastSent[index] == plain)
        return;

    sent[index] = true;
    lastSent[index] = plain;
    controls[index] = plain;
    callback(index, plain);
}

void SpoolwynEngine::restoreControls(const float* newControls)
{
    std::copy(newControls, newControls + kNumControls, controls);
    setMix(controls[HostParam::mix]);

    // Preparing and resetting every node settles all fades at their targets and clears filter
    // state before the controls are reapplied.
    for (auto* child : root.children)
        child->prepare(sampleRate);
    for (auto* child : root.children)
        child->reset();

    // Input first, then output: with the link on the output level wins.
    controls[HostParam::input] = newControls[HostParam::input];
    applyInput(newControls[HostParam::input]);
    controls[HostParam::output] = newControls[HostParam::output];
    applyOutput(newControls[HostParam::output]);

    applyGroupSwitch(saturatorGroup, newControls[HostParam::saturator]);
    applyGroupSwitch(bumpGroup, newControls[HostParam::bump]);
    callback(HostParam::routing, newControls[HostParam::routing]);
    callback(HostParam::noise, newControls[HostParam::noise]);
    width = newControls[HostParam::width] / static_cast<float>(kWidthPercent);
    switchModel(newControls[HostParam::model], newControls[HostParam::speed]);
    setSat(newControls[HostParam::saturation]);
}

//==============================================================================
void SpoolwynEngine::prepare(double newSampleRate, int maxBlock)
{
    sampleRate = newSampleRate;
    // blockSize never drops below 1, so the chunk loop in processBlock always advances.
    blockSize = std::min(maxBlock, kMaxChunk);
    if (blockSize < 2)
        blockSize = 1;
    // A one-sample host block leaves no room for the network's work.
    bypassAll = maxBlock < 2;

    // Scratch buffers are sized first, then filters take the rate, then reset clears state and
    // settles fades.
    for (auto* child : root.children)
        child->reserve(blockSize);
    for (auto* child : root.children)
        child->prepare(sampleRate);
    for (auto* child : root.children)
        child->reset();

    noise.prepare(sampleRate);
}

void SpoolwynEngine::processBlock(float* left, float* right, int numSamples)
{
    const DenormalGuard noDenormals;

    for (int start = 0; start < numSamples; start += blockSize)
    {
        // Example: 1000 samples with blockSize 256 run as chunks of 256, 256, 256 and 232.
        const int n = std::min(blockSize, numSamples - start);
        float* l = left + start;
        float* r = right + start;

        noise.addTo(l, r, n);

        // With bypassAll set, only the noise and the width stage reach the output.
        if (! bypassAll)
            for (auto* child : root.children)
                if (! child->disabled)
                    child->process(l, r, n);

        if (width != 1.0f)
        {
            for (int i = 0; i < n; ++i)
            {
                const float mid = (l[i] + r[i]) * 0.5f;
                // Mid/side width: width 0 sets both channels to the mid, so left 1 and right 0
                // both become 0.5, while width 2 doubles the side.
                const float side = (r[i] - l[i]) * width * 0.5f;
                l[i] = mid - side;
                r[i] = mid + side;
            }
        }
    }
}

} // namespace spoolwyn
