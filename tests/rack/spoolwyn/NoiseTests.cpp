/*
 * Tests for the engine's noise generator, both on its own and inside a built SpoolwynEngine. The
 * NoiseGen tests set its hum and hiss level ramps and its random state directly. noiseOnly runs a
 * whole engine with the noise host parameter at 1.0, and magnitudeAt measures a single frequency
 * with a one-bin Fourier sum. The engine tests call build, then prepare, then setHostParam, before
 * processBlock.
 */
#include "rack/spoolwyn/SpoolwynEngine.h"
#include "TestSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using spoolwyn::SpoolwynEngine;
namespace HostParam = spoolwyn::HostParam;


TEST(NoiseGen, SilentLevelLeavesBuffersUntouched)
{
    SpoolwynEngine::NoiseGen gen;
    gen.prepare(kRate);
    gen.setLevel(0.0f);
    std::vector<float> l(64, 0.25f), r(64, -0.25f);
    // At zero level, generation must be skipped entirely: the random state and hum phase stay put
    // and the buffers are not written.
    const auto stateBefore = gen.state;
    gen.addTo(l.data(), r.data(), 64);
    EXPECT_EQ(gen.state, stateBefore);
    EXPECT_EQ(gen.phase, 0.0);
    for (std::size_t i = 0; i < l.size(); ++i)
    {
        EXPECT_EQ(l[i], 0.25f);
        EXPECT_EQ(r[i], -0.25f);
    }
}

TEST(NoiseGen, GeneratorStepsLikeDrand48)
{
    SpoolwynEngine::NoiseGen gen;
    gen.prepare(kRate);
    // Both hiss levels are forced to 1, so there is no ramp and the single sample is the raw
    // generator output.
    gen.hiss.current = gen.hiss.target = 1.0f;
    // Seeding with 1 keeps the single expected step easy to state.
    gen.state = 1;
    float l = 0.0f, r = 0.0f;
    gen.addTo(&l, &r, 1);
    EXPECT_EQ(gen.state, 0x5DEECE678ULL);
    // Upper 32 of the 48 bits scaled to 0..1, then to -1..1.
    const float expected = 2.0f * static_cast<float>((0x5DEECE678ULL >> 16) & 0xFFFFFFFFULL) * 2.3283064365386963e-10f - 1.0f;
    EXPECT_FLOAT_EQ(l, expected);
}

// Engine with its network off, so the output is the noise alone.
std::vector<float> noiseOnly(int numSamples, std::vector<float>* right = nullptr)
{
    SpoolwynEngine e;
    e.build();
    e.prepare(kRate, 1);
    e.setHostParam(HostParam::noise, 1.0); // -55 dB
    std::vector<float> l(static_cast<std::size_t>(numSamples)), r(static_cast<std::size_t>(numSamples));
    e.processBlock(l.data(), r.data(), numSamples);
    if (right != nullptr)
        *right = r;
    return l;
}

// Correlates the samples from `from` onward with a complex exponential at hz and scales by 2/N, so
// a sine of amplitude A at hz, spanning whole periods, reads close to A.
double magnitudeAt(const std::vector<float>& x, std::size_t from, double hz)
{
    double re = 0.0, im = 0.0;
    for (std::size_t i = from; i < x.size(); ++i)
    {
        const double w = kTwoPi * hz * static_cast<double>(i) / kRate;
        re += x[i] * std::cos(w);
        im -= x[i] * std::sin(w);
    }
    return std::hypot(re, im) * 2.0 / static_cast<double>(x.size() - from);
}

TEST(NoiseGen, HumSitsAt41HzAtTheNoiseLevel)
{
    std::vector<float> right;
    const auto left = noiseOnly(static_cast<int>(kRate * 4), &right);
    // Left and right must be identical, sample for sample.
    EXPECT_EQ(left, right);

    // Skip the 200 ms ramp; then the strongest line below 100 Hz is the hum.
    const std::size_t settled = static_cast<std::size_t>(kRate * 0.25);
    double bestHz = 0.0, best = 0.0;
    // Scans 20 to 100 Hz in 0.25 Hz steps; 41 Hz must be the strongest bin, with an amplitude
    // within 10% of -55 dB, which is about 0.00178.
    for (double hz = 20.0; hz <= 100.0; hz += 0.25)
    {
        const double m = magnitudeAt(left, settled, hz);
        if (m > best)
        {
            best = m;
            bestHz = hz;
        }
    }
    EXPECT_DOUBLE_EQ(bestHz, 41.0);
    EXPECT_NEAR(best, std::pow(10.0, -55.0 / 20.0), 0.1 * std::pow(10.0, -55.0 / 20.0));
}

TEST(NoiseGen, LevelRampsInOverItsRampTimes)
{
    SpoolwynEngine e;
    e.build();
    e.prepare(kRate, 1);
    e.setHostParam(HostParam::noise, 1.0);
    // A host value of 1.0 maps to a control of -55 dB.
    EXPECT_EQ(e.controls[HostParam::noise], -55.0f);
    // Hum ramps over 20 ms and hiss over 200 ms, counted in samples at kRate.
    EXPECT_EQ(e.noise.hum.remaining, static_cast<int>(kRate * 0.02));
    EXPECT_EQ(e.noise.hiss.remaining, static_cast<int>(kRate * 0.2));

    std::vector<float> l(static_cast<std::size_t>(kRate * 0.2)), r(l.size());
    // Processing exactly the hiss ramp length lets both ramps finish on the -55 dB level; the peak
    // bound of twice that level keeps the sum of hum and hiss small along the way.
    e.processBlock(l.data(), r.data(), static_cast<int>(l.size()));
    const float level = std::pow(10.0f, -55.0f / 20.0f);
    EXPECT_EQ(e.noise.hum.current, level);
    EXPECT_EQ(e.noise.hiss.current, level);
    float peak = 0.0f;
    for (float v : l)
        peak = std::max(peak, std::fabs(v));
    EXPECT_LE(peak, 2.0f * level);
}

} // namespace
