/*
 * Holds the settings shared by the concrete filters and glides them. configure() clamps frequency
 * and q and converts gain from dB; at a known sample rate it settles every smoother and clears
 * state. beginBlock() advances each smoother one step per process call and calls
 * updateCoefficients() when the clamped values changed or dirty is set. reset() clears running and
 * the first block sets it; only while it is set do new targets glide rather than jump.
 */
#include "FilterShell.h"

#include <algorithm>
#include <cmath>

namespace spoolwyn::net
{
namespace
{
    constexpr double kDefaultFrequency = 1000.0;
    constexpr double kDefaultQ = 1.0;
    constexpr double kDefaultGain = 1.0;

    void advance(FilterShell::Smoother& s)
    {
        // The step that empties remaining assigns target exactly, so rounding in the added steps
        // never lingers.
        if (s.remaining > 0)
        {
            --s.remaining;
            if (s.remaining == 0)
                s.current = s.target;
            else
                s.current += s.step;
        }
    }

    void settle(FilterShell::Smoother& s, double value)
    {
        s.current = s.target = value;
        s.remaining = 0;
    }
} // namespace

FilterShell::FilterShell()
{
    frequencySmoother.current = frequencySmoother.target = kDefaultFrequency;
    qSmoother.current = qSmoother.target = kDefaultQ;
    gainSmoother.current = gainSmoother.target = kDefaultGain;
}

void FilterShell::retarget(Smoother& s, double value) const
{
    // Before the first block after reset, or with no steps, the value jumps; an unchanged target
    // leaves a running glide as it is.
    if (! running || s.steps < 1)
        settle(s, value);
    else if (s.target != value)
    {
        s.target = value;
        s.remaining = s.steps;
        s.step = (value - s.current) / s.steps;
    }
}

void FilterShell::setSmoothingSteps()
{
    // Steps assume 64-sample blocks but count process calls. Example: 48000 Hz with the configured
    // 0.01 s (as a float, just under 0.01) gives floor(7.4999…) = 7.
    const auto steps = static_cast<std::int32_t>(std::floor(sampleRate / kSmoothingBlock * smoothingSeconds));
    frequencySmoother.steps = qSmoother.steps = gainSmoother.steps = steps;
}

void FilterShell::configure(double frequencyHz, double qValue, double gainDb, int type)
{
    frequency = std::clamp(frequencyHz, kMinFrequency, kMaxFrequency);
    q = std::clamp(qValue, kMinQ, kMaxQ);
    // Gain at or below -100 dB becomes exactly 0; above that it is capped at linear 18, about +25
    // dB.
    gain = gainDb > kSilenceDb ? std::min(std::pow(10.0, gainDb / 20.0), kMaxLinearGain) : 0.0;

    retarget(frequencySmoother, frequency);
    retarget(qSmoother, q);
    retarget(gainSmoother, gain);

    smoothingSeconds = static_cast<double>(kConfiguredSmoothingSeconds);

    // A node always has a sample rate, so a configured filter takes its new
    // values at once and starts from a cleared state.
    if (sampleRate > 0.0)
    {
        // sampleRate starts at 44100 and prepare() sets it, so this branch normally runs. It
        // overrides the glides just started, clears the filter state and marks the coefficients
        // for recomputing.
        setSmoothingSteps();
        settle(frequencySmoother, frequency);
        settle(qSmoother, q);
        settle(gainSmoother, gain);
        reset();
        dirty = true;
    }

    if (type != requestedType)
    {
        requestedType = type;
        // BiquadNode clears its state here, and dirty recomputes coefficients for the new type.
        setTypeInternal(type);
        dirty = true;
    }
}

void FilterShell::setGainTarget(double linearGain)
{
    gain = std::min(linearGain, kMaxLinearGain);
    // The gain is capped only from above here, with no dB floor.
    if (running && gainSmoother.target != gain && gainSmoother.steps > 0)
        retarget(gainSmoother, gain);
    else
        settle(gainSmoother, gain);
}

void FilterShell::update()
{
    advance(frequencySmoother);
    advance(gainSmoother);
    advance(qSmoother);

    const double f = std::clamp(frequencySmoother.current, kMinFrequency, kMaxFrequency);
    const double qNow = std::clamp(qSmoother.current, kMinQ, kMaxQ);
    const double g = gainSmoother.current;
    // dirty may also come from configure or prepare, which forces a recompute even when nothing
    // moved.
    if (f != appliedFrequency || qNow != appliedQ || g != appliedGain)
        dirty = true;
    appliedFrequency = f;
    appliedQ = qNow;
    appliedGain = g;

    if (dirty)
    {
        updateCoefficients(sampleRate, f, qNow, g);
        dirty = false;
    }
}

void FilterShell::prepare(double rate)
{
    reset();
    dirty = true;
    sampleRate = rate;
    setSmoothingSteps();
    settle(frequencySmoother, frequencySmoother.target);
    settle(qSmoother, qSmoother.target);
    settle(gainSmoother, gainSmoother.target);
    // This reset leaves every smoother at frequency, q and gain with running cleared; dirty makes
    // the first block compute coefficients at the new rate.
    reset();
    dirty = true;
}

void FilterShell::reset()
{
    settle(frequencySmoother, frequency);
    settle(qSmoother, q);
    settle(gainSmoother, gain);
    running = false;
    resetState();
}

bool FilterShell::beginBlock()
{
    // When off, no smoother advances and running keeps its value.
    if (! filterOn)
        return false;
    update();
    running = true;
    return true;
}

void FilterShell::process(float* left, float* right, int numSamples)
{
    if (beginBlock())
        processSamples(left, right, numSamples);
}

} // namespace spoolwyn::net
