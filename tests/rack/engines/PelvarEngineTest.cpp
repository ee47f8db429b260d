#include "SignalMeasure.h"
#include "rack/pelvar/PelvarEngine.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine_test;

namespace
{
// Steady-state gain of the exciter for a quiet sine, in dB.
double exciterGainDb (double frequency, double amountPercent, double tone, double sampleRate = 48000.0)
{
    pelvar::Engine engine;
    engine.prepare (sampleRate);
    engine.amount = pelvar::kAmountScale * amountPercent / 100.0;
    engine.tone = tone;
    const int length = static_cast<int> (sampleRate);
    const auto input = sine (frequency, 0.1, sampleRate, 2 * length);
    std::vector<double> out (input.size());
    for (size_t i = 0; i < input.size(); ++i)
    {
        double right = 0.0;
        engine.processSample (input[i], input[i], out[i], right);
    }
    return toDb (amplitudeAt (out, frequency, sampleRate, length, length) / 0.1);
}
} // namespace

// At no amount the filters pass the signal flat (their result over 1.3).
TEST (PelvarEngine, NoAmountIsFlat)
{
    for (double frequency : { 200.0, 1000.0, 5000.0, 12000.0 })
        EXPECT_NEAR (exciterGainDb (frequency, 0.0, 0.5), 0.29, 0.1) << frequency;
}

// The amount lifts the highs against the lows; the tone knob sets how far.
TEST (PelvarEngine, AmountLiftsHighsAndToneScalesTheLift)
{
    struct Case
    {
        double amount, tone, minimumLiftDb;
    };
    const Case cases[] = { { 50.0, 0.0, 2.5 }, { 100.0, 0.0, 9.0 }, { 100.0, 0.5, 12.5 }, { 100.0, 1.0, 20.5 } };
    double previousLift = 0.0;
    for (const auto& c : cases)
    {
        const double lift = exciterGainDb (10000.0, c.amount, c.tone) - exciterGainDb (200.0, c.amount, c.tone);
        EXPECT_GT (lift, c.minimumLiftDb) << c.amount << " % tone " << c.tone;
        EXPECT_GT (lift, previousLift);
        previousLift = lift;
    }
}

TEST (PelvarEngine, IdenticalChannelsGiveIdenticalOutputs)
{
    pelvar::Engine engine;
    engine.prepare (44100.0);
    engine.amount = pelvar::kAmountScale;
    engine.tone = 0.3;
    const auto input = sine (3000, 0.5, 44100.0, 4410);
    for (float x : input)
    {
        double l = 0.0, r = 0.0;
        engine.processSample (x, x, l, r);
        ASSERT_EQ (l, r);
    }
}

// Rates above 192 kHz use the 192 kHz circuit constants and stay stable.
TEST (PelvarEngine, HighRatesStayFinite)
{
    for (double rate : { 192000.0, 384000.0 })
        EXPECT_TRUE (std::isfinite (exciterGainDb (1000.0, 100.0, 1.0, rate))) << rate;
}

TEST (PelvarEngine, BypassPassesInput)
{
    pelvar::Engine engine;
    engine.prepare (48000.0);
    engine.amount = 0.9;
    engine.bypass = true;
    double l = 0.0, r = 0.0;
    engine.processSample (0.25, -0.5, l, r);
    EXPECT_EQ (l, 0.25);
    EXPECT_EQ (r, -0.5);
}
