#include "SignalMeasure.h"
#include "rack/lumeo/LumeoEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace engine_test;

namespace
{
constexpr int kChunk = 32;

// The pump slot's fixed settings around the two user values.
lumeo::Engine preparedPump (double reduction, double detectorFreq)
{
    lumeo::Engine engine;
    engine.makeup = 30.0;
    engine.reduction = reduction;
    engine.mix = 100.0;
    engine.detectorFreq = detectorFreq;
    engine.lowGain = 0.0;
    engine.lowFreq = 0.5;
    engine.highCut = 0.0;
    engine.softRatio = 0;
    engine.prepare (kTestRate);
    return engine;
}

struct Stereo
{
    std::vector<float> left, right;
};

Stereo runPump (lumeo::Engine& engine, Stereo signal)
{
    const int length = static_cast<int> (signal.left.size());
    for (int start = 0; start < length; start += kChunk)
    {
        const int n = std::min (kChunk, length - start);
        float* l = signal.left.data() + start;
        float* r = signal.right.data() + start;
        engine.processBlock (l, r, l, r, n);
    }
    return signal;
}

Stereo mono (const std::vector<float>& s) { return { s, s }; }
} // namespace

TEST (LumeoEngine, ReleaseFollowsStereoImage)
{
    struct Case
    {
        double left, right, expectedMs;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        { 0.3, 0.3, 5000.0 },    // centred
        { 0.3, 0.0, 9940.0 },    // one silent channel
        { 0.0, -0.2, 9940.0 },
        { 0.3, -0.3, inf },      // exact anti-phase never releases
        { 0.0, 0.0, 5000.0 },    // no previous signal: the mono value, not 0 / 0
    };
    for (const auto& c : cases)
        EXPECT_EQ (lumeo::Engine::releaseMsFor (c.left, c.right), c.expectedMs) << c.left << ", " << c.right;
}

// After prepare the history is zero; the release law must not hand the detector
// a non-number, whatever follows.
TEST (LumeoEngine, ReleaseCoefficientIsThePowerOfItsExponent)
{
    // Every release the stereo law can ask for, from 60 ms to far beyond the mono 5000 ms, and
    // the never-releasing anti-phase case.
    constexpr double kReleaseClockKhz = 44.1;
    constexpr double kStep = 1.0001;
    for (double releaseMs = lumeo::kReleaseBaseMs; releaseMs < 1.0e9; releaseMs *= kStep)
    {
        const double exponent = 1.0 / (releaseMs * kReleaseClockKhz);
        const double expected = std::pow (0.01, exponent);
        const double got = lumeo::Engine::releaseCoefFor (exponent);
        ASSERT_LE (std::abs (got - expected), 2.0 * (expected - std::nextafter (expected, 0.0))) << releaseMs << " ms";
    }
    EXPECT_EQ (lumeo::Engine::releaseCoefFor (0.0), 1.0);
    EXPECT_EQ (lumeo::Engine::releaseCoefFor (0.5), std::pow (0.01, 0.5));
}

TEST (LumeoEngine, DetectorStaysFiniteFromSilentStart)
{
    auto pump = preparedPump (100.0, 20.0);
    std::vector<float> l (kChunk, 0.0f), r (kChunk, 0.0f);
    pump.processBlock (l.data(), r.data(), l.data(), r.data(), kChunk);
    EXPECT_TRUE (std::isfinite (pump.getLevel()));
    EXPECT_TRUE (std::isfinite (pump.getReleaseCoef()));

    const auto out = runPump (pump, mono (sine (200, 0.5, kTestRate, 9600)));
    EXPECT_TRUE (allFinite (out.left));
    EXPECT_TRUE (allFinite (out.right));
    EXPECT_TRUE (std::isfinite (pump.getLevel()));
    EXPECT_GT (peakOf (out.left, 4800), 1e-3);
}

// Reduction 0: no gain reduction; a quiet 1 kHz tone passes the input stage
// (-3.6 dB), the saturator's linear gain 2.3714 and +2 dB of makeup.
TEST (LumeoEngine, NoReductionGivesFixedColourAndMakeup)
{
    auto pump = preparedPump (0.0, 20.0);
    const auto out = runPump (pump, mono (sine (1000, 0.01, kTestRate, 48000)));
    const double gainDb = toDb (amplitudeAt (out.left, 1000, kTestRate, 24000, 24000) / 0.01);
    EXPECT_NEAR (gainDb, -3.6 + toDb (2.371373705661655) + 2.0, 0.3);
    EXPECT_NEAR (pump.getLastGainDb(), 0.0, 1e-9);
}

TEST (LumeoEngine, FullReductionSettlesAtMinusFiftyWithKnee)
{
    auto pump = preparedPump (100.0, 20.0);
    runPump (pump, mono (std::vector<float> (24000, 0.0f)));
    EXPECT_NEAR (pump.getThreshold(), -50.0, 1e-6);
    EXPECT_NEAR (pump.getKnee(), 2.5, 1e-6);
}

// Reduction 100 %: 0.95 dB of gain reduction per dB of detector level above -50 dB.
TEST (LumeoEngine, FullReductionCompressesByRatio)
{
    auto quiet = preparedPump (0.0, 20.0);
    auto pumped = preparedPump (100.0, 20.0);
    const auto input = mono (sine (1000, 0.05, kTestRate, 96000));
    const auto reference = runPump (quiet, input);
    const auto compressed = runPump (pumped, input);
    const double measuredDb = toDb (amplitudeAt (compressed.left, 1000, kTestRate, 72000, 24000)
                                    / amplitudeAt (reference.left, 1000, kTestRate, 72000, 24000));
    const double detectorDb = toDb (pumped.getLevel());
    ASSERT_GT (detectorDb, -48.75);
    EXPECT_NEAR (measuredDb, -0.95 * (detectorDb + 50.0), 1.0);
    EXPECT_LT (measuredDb, -10.0);
}

// The detector's high-pass moves from 70 Hz (shape 0 %) to 550 Hz (100 %): a bass
// tone keys far less reduction with the higher corner.
TEST (LumeoEngine, DetectorFilterShapesKeying)
{
    auto low = preparedPump (100.0, 20.0);
    auto high = preparedPump (100.0, 500.0);
    const auto input = mono (sine (60, 0.3, kTestRate, 48000));
    runPump (low, input);
    runPump (high, input);
    EXPECT_LT (toDb (high.getLevel()), toDb (low.getLevel()) - 10.0);
}

// After prepare the mix smoother starts at 0: the first samples are the dry
// input, and the two channels cross over through different smoother stages.
TEST (LumeoEngine, FadesInFromDryWithAsymmetricChannels)
{
    auto pump = preparedPump (0.0, 20.0);
    const auto input = mono (sine (500, 0.3, kTestRate, 4800));
    const auto out = runPump (pump, input);
    EXPECT_NEAR (out.left[1], input.left[1], 0.05 * 0.3);
    EXPECT_NE (out.left[40], out.right[40]);
    // Settled, both channels carry the same processed signal.
    EXPECT_NEAR (out.left[4000], out.right[4000], 1e-5);
    EXPECT_GT (std::abs (out.left[4000] - input.left[4000]), 0.01);
}

// Stop makes the smoothers jump to their targets: no fade from the dry input,
// and left and right agree from the first sample.
TEST (LumeoEngine, StopJumpsSmoothersToTargets)
{
    auto pump = preparedPump (0.0, 20.0);
    pump.stop();
    const auto input = mono (sine (500, 0.3, kTestRate, 960));
    const auto out = runPump (pump, input);
    EXPECT_NEAR (out.left[40], out.right[40], 1e-6);
    EXPECT_GT (std::abs (out.left[40] - input.left[40]), 0.01);
}

// The fixed input stage at 44.1 kHz: about -3.6 dB from 20 Hz to 5 kHz, -6 dB at 10 kHz and
// -22 dB at 15 kHz (quiet tones, so the saturator is linear: gain 2.3714, plus +2 dB makeup).
TEST (LumeoEngine, InputStageBandShape)
{
    struct Case
    {
        double frequency, stageDb;
    };
    const Case cases[] = { { 20, -3.6 }, { 100, -3.6 }, { 1000, -3.6 }, { 5000, -3.2 }, { 10000, -6.3 }, { 15000, -22.1 } };
    constexpr double rate = 44100.0;
    for (const auto& c : cases)
    {
        lumeo::Engine pump;
        pump.makeup = 30.0;
        pump.mix = 100.0;
        pump.detectorFreq = 20.0;
        pump.lowFreq = 0.5;
        pump.prepare (rate);
        const auto input = mono (sine (c.frequency, 0.001, rate, 88200));
        auto out = input;
        for (int start = 0; start < 88200; start += kChunk)
        {
            const int n = std::min (kChunk, 88200 - start);
            pump.processBlock (out.left.data() + start, out.right.data() + start, out.left.data() + start, out.right.data() + start, n);
        }
        const double totalDb = toDb (amplitudeAt (out.left, c.frequency, rate, 44100, 44100) / 0.001);
        EXPECT_NEAR (totalDb - toDb (2.371373705661655) - 2.0, c.stageDb, 0.3) << c.frequency << " Hz";
    }
}
