#include "SignalMeasure.h"
#include "rack/kelvo/KelvoEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

using namespace engine_test;

namespace
{

struct GateRun
{
    std::vector<double> left, right;
};

// Runs the gate over a stereo copy of `input` in calls of 32 samples, as the rack feeds it.
GateRun runGate (kelvo::Engine& engine, const std::vector<float>& input)
{
    const int length = static_cast<int> (input.size());
    std::vector<double> in (input.begin(), input.end());
    GateRun run { std::vector<double> (input.size()), std::vector<double> (input.size()) };
    constexpr int chunk = 32;
    for (int start = 0; start < length; start += chunk)
    {
        const int n = std::min (chunk, length - start);
        engine.process (in.data() + start, in.data() + start, run.left.data() + start, run.right.data() + start, n);
    }
    return run;
}

kelvo::Engine preparedGate (double threshold, double filter, double releaseMs = 505.0)
{
    kelvo::Engine engine;
    engine.prepare (kTestRate);
    kelvo::Engine::Params params;
    params.threshold = threshold;
    params.filter = filter;
    params.release = releaseMs;
    engine.setParams (params);
    return engine;
}

// What the fully closed gate leaves of a sine: the input minus the gated band,
// i.e. one minus the trapezoidal high-pass (damping 2) at the prewarped frequency.
double closedRemainder (double frequency, double cornerHz)
{
    const double w = std::tan (kelvo::kPi * frequency / kTestRate) / std::tan (kelvo::kPi * cornerHz / kTestRate);
    const std::complex<double> s (0.0, w);
    return std::abs ((2.0 * s + 1.0) / ((s + 1.0) * (s + 1.0)));
}

// The DC blocker after the gate lifts high frequencies a hair (+0.5 mdB at 1 kHz).
double dcBlockerGain (double frequency)
{
    const std::complex<double> z = std::polar (1.0, -2.0 * kelvo::kPi * frequency / kTestRate);
    return std::abs ((1.0 - z) / (1.0 - kelvo::kDcPole * z));
}
} // namespace

// Below the threshold the gated band is removed completely; what remains falls
// at 6 dB per octave above the gate filter's corner instead of vanishing.
TEST (KelvoEngine, ClosedGateLeavesSixDbPerOctaveRemainder)
{
    struct Case
    {
        double filterPercent, frequency;
    };
    const Case cases[] = { { 100, 250 }, { 100, 1001 }, { 100, 2002 }, { 100, 4004 }, { 100, 8008 }, { 50, 2000 }, { 0, 1000 } };

    for (const auto& c : cases)
    {
        auto gate = preparedGate (100.0, c.filterPercent);
        const auto input = sine (c.frequency, 0.1, kTestRate, 48000);
        const auto out = runGate (gate, input);
        const double measured = amplitudeAt (out.left, c.frequency, kTestRate, 24000, 24000) / 0.1;
        const double expected = closedRemainder (c.frequency, 10.0 * c.filterPercent + 1.0);
        EXPECT_NEAR (toDb (measured), toDb (expected), 0.1) << "filter " << c.filterPercent << " % at " << c.frequency << " Hz";
    }

    // One octave apart, far above the corner: 6 dB less each octave.
    auto gateA = preparedGate (100.0, 10.0);
    auto gateB = preparedGate (100.0, 10.0);
    const double at1k = amplitudeAt (runGate (gateA, sine (1000, 0.1, kTestRate, 48000)).left, 1000, kTestRate, 24000, 24000);
    const double at2k = amplitudeAt (runGate (gateB, sine (2000, 0.1, kTestRate, 48000)).left, 2000, kTestRate, 24000, 24000);
    EXPECT_NEAR (toDb (at2k / at1k), -6.0, 0.3);
}

// Above the threshold the removed share falls by 0.95 dB per dB of level.
TEST (KelvoEngine, GateOpensByRatioAboveThreshold)
{
    struct Case
    {
        double thresholdPercent, amplitude;
    };
    const Case cases[] = { { 0.0, 0.1 }, { 80.0, 0.5 }, { 90.0, 0.5 }, { 70.0, 0.9 } };

    for (const auto& c : cases)
    {
        auto gate = preparedGate (c.thresholdPercent, 0.0);
        const auto out = runGate (gate, sine (1000, c.amplitude, kTestRate, 48000));
        const double measured = amplitudeAt (out.left, 1000, kTestRate, 24000, 24000) / c.amplitude;
        // Peak detector on the sine's peak; the band above 1 Hz is the whole sine.
        const double overDb = toDb (c.amplitude) - (c.thresholdPercent - 100.0);
        const double removed = std::pow (10.0, std::min (0.0, -0.95 * overDb) / 20.0);
        EXPECT_NEAR (measured, dcBlockerGain (1000) * (1.0 - removed), 0.01) << "threshold " << c.thresholdPercent;
    }
}

TEST (KelvoEngine, ThresholdZeroPassesNearlyEverything)
{
    auto gate = preparedGate (0.0, 0.0);
    const auto out = runGate (gate, sine (1000, 0.1, kTestRate, 24000));
    EXPECT_NEAR (amplitudeAt (out.left, 1000, kTestRate, 12000, 12000) / 0.1, dcBlockerGain (1000) * (1.0 - 0.00016), 0.00003);
}

// A burst that falls silent holds the detector level for 10 ms before releasing.
TEST (KelvoEngine, HoldsLevelTenMillisecondsBeforeRelease)
{
    auto gate = preparedGate (50.0, 0.0, 10.0);
    const int burst = 2000;
    std::vector<double> in (static_cast<size_t> (burst + 2000), 0.0), outL (in.size()), outR (in.size());
    std::fill (in.begin(), in.begin() + burst, 0.5);
    std::vector<double> levels;
    for (size_t i = 0; i < in.size(); ++i)
    {
        gate.process (in.data() + i, in.data() + i, outL.data() + i, outR.data() + i, 1);
        levels.push_back (gate.getLastLevel());
    }
    EXPECT_EQ (gate.getHoldSamples(), 480);
    const double held = levels[burst - 1];
    EXPECT_NEAR (levels[burst + 470], held, 1e-9);
    EXPECT_LT (levels[burst + 480 + 100], 0.5 * held);
}

TEST (KelvoEngine, DcIsBlocked)
{
    auto gate = preparedGate (0.0, 0.0);
    std::vector<float> dc (40000, 0.5f);
    const auto out = runGate (gate, dc);
    EXPECT_LT (std::abs (out.left.back()), 1e-4);
    EXPECT_TRUE (allFinite (out.left));
}

TEST (KelvoEngine, SilenceStaysFiniteAndSilent)
{
    auto gate = preparedGate (100.0, 30.0);
    const auto out = runGate (gate, std::vector<float> (48000, 0.0f));
    EXPECT_TRUE (allFinite (out.left));
    EXPECT_LT (peakOf (out.left), 1e-12);
}
