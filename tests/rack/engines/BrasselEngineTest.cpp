/*
 * Checks the tube saturation slot against fixed numbers: the tube table and pot law, the filter
 * designs and their lattice form, the resampler's round trip, and the whole engine's latency,
 * smoothing steps, harmonics and mono/stereo agreement. Small helpers feed an engine in fixed-size
 * calls, set drive and warmth as whole percentages, and evaluate a biquad's magnitude straight
 * from its five-entry coefficient array. Engine tests accept parameters set before or after
 * prepare. The ramp-timing test relies on the smoothing step being a whole number of blocks.
 */
#include "SignalMeasure.h"
#include "rack/brassel/BrasselDesign.h"
#include "rack/brassel/BrasselEngine.h"
#include "rack/brassel/BrasselLattice.h"
#include "rack/brassel/BrasselTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

using namespace engine_test;
using brassel::BrasselEngine;

namespace
{
// The saturation slot's way of setting drive and warmth: whole percentages.
void setPercent (BrasselEngine& engine, int index, double value)
{
    // Rounds to the nearest percent: 0.7 gives 70.5, floored to 70, so the engine receives 0.7,
    // 0.70f and 70.
    const int q = static_cast<int> (std::floor (value * 100.0 + 0.5));
    engine.setParameter (index, static_cast<float> (value), static_cast<float> (q) / 100.0f, q);
}

void runStereo (BrasselEngine& engine, std::vector<float>& left, std::vector<float>& right, int block)
{
    const int length = static_cast<int> (left.size());
    // The last call takes whatever remains when the length is not a multiple of block: 6000
    // samples in 300-sample calls are 20 full calls, while 500 in 300 would end with a 200-sample
    // call.
    for (int start = 0; start < length; start += block)
        engine.process (left.data() + start, right.data() + start, std::min (block, length - start));
}

double magnitude (const double* c, double frequency, double sampleRate)
{
    // The angle works out to -kTwoPi · frequency / sampleRate, the phase that one sample of delay
    // gives that frequency.
    const std::complex<double> z = std::polar (1.0, -2.0 * kTwoPi / 2.0 * frequency / sampleRate);
    // Coefficients are stored as b0, b1, a1, b2, a2 with a0 fixed at 1, the same order the
    // direct-form recursion in the lattice test uses.
    return std::abs ((c[0] + c[1] * z + c[3] * z * z) / (1.0 + c[2] * z + c[4] * z * z));
}
} // namespace

TEST (BrasselTables, TubeCurvePassesTheMeasuredPoints)
{
    // Index 512 is the curve's zero crossing, so the table has at least 1025 entries; the listed
    // points are negative below the centre and positive above it.
    const std::pair<int, float> points[] = { { 0, -0.2688025f },  { 256, -0.2671688f }, { 448, -0.2981729f }, { 480, -0.2255700f },
                                             { 504, -0.0682184f }, { 511, -0.0088086f }, { 512, 0.0f },        { 513, 0.0088727f },
                                             { 520, 0.0722930f },  { 544, 0.2852088f },  { 576, 0.5059323f },  { 640, 0.7195113f },
                                             { 768, 0.7551671f },  { 1024, 0.7414833f } };
    for (const auto& [index, value] : points)
        EXPECT_FLOAT_EQ (brassel::kTubeTable[static_cast<size_t> (index)], value) << index;
    EXPECT_EQ (brassel::kTubeTable[512], 0.0f);

    // The dip near 448 and the crest near 768 are the extremes of their sides.
    for (int i = 257; i < 512; ++i)
        EXPECT_GE (brassel::kTubeTable[static_cast<size_t> (i)], brassel::kTubeTable[448]) << i;
    // The upper loop includes 1024, the last listed point, so the crest at 768 is checked against
    // everything up to there.
    for (int i = 513; i <= 1024; ++i)
        EXPECT_LE (brassel::kTubeTable[static_cast<size_t> (i)], brassel::kTubeTable[768]) << i;
}

TEST (BrasselTables, PotLaw)
{
    EXPECT_DOUBLE_EQ (brassel::potLaw (0.0), 0.0);
    EXPECT_DOUBLE_EQ (brassel::potLaw (1.0), 1.0);
    EXPECT_NEAR (brassel::potLaw (0.025), 0.082, 1e-12);
    // A NaN reading yields 0 and 7.0 yields 1, so odd pot readings still map into the 0 to 1
    // range.
    EXPECT_DOUBLE_EQ (brassel::potLaw (std::nan ("")), 0.0);
    EXPECT_DOUBLE_EQ (brassel::potLaw (7.0), 1.0);
}

// The tone circuit's peak: unity at DC, the circuit's gain (R + 20k) / R at its
// resonance, for every component set, warmth and rate.
TEST (BrasselDesign, PeakingFilterMatchesCentreAndDc)
{
    // Four rates, three gains and three Q values give 36 designs, each checked at the centre, near
    // DC and again as a cut.
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (double gain : { 1.098, 1.587, 5.938 })
            for (double q : { 0.0244, 0.146, 1.2277 })
            {
                double c[5];
                brassel::dsn::design (c, brassel::dsn::kPeaking, rate, 6486.0, q, gain);
                // The tolerance scales with the gain: 0.1 % either way.
                EXPECT_NEAR (magnitude (c, 6486.0, rate), gain, 1e-3 * gain);
                // At 1 Hz the response must already be within 0.001 of unity.
                EXPECT_NEAR (magnitude (c, 1.0, rate), 1.0, 1e-3);

                // Inverting the gain must give the mirror-image cut, 1 / gain at the centre.
                brassel::dsn::design (c, brassel::dsn::kPeaking, rate, 6486.0, q, 1.0 / gain);
                EXPECT_NEAR (magnitude (c, 6486.0, rate), 1.0 / gain, 1e-3 / gain);
            }
}

TEST (BrasselDesign, HighPassCornerAndLatticeEquivalence)
{
    double c[5];
    brassel::dsn::design (c, brassel::dsn::kFirstOrderHighPass, 48000.0, 7.5, 0.0, 1.0);
    // A first-order high-pass is 3.01 dB down at its corner, here 7.5 Hz at 48 kHz.
    EXPECT_NEAR (toDb (magnitude (c, 7.5, 48000.0)), -3.01, 0.02);
    EXPECT_NEAR (magnitude (c, 1000.0, 48000.0), 1.0, 1e-3);

    // The lattice runs the design exactly: compare with the direct form.
    double peak[5];
    brassel::dsn::design (peak, brassel::dsn::kPeaking, 48000.0, 6486.0, 0.6, 3.0);
    // latticeFromDesign turns the five coefficients into k0..k3 and a, the arguments
    // LatticeState::process takes per sample.
    const auto k = brassel::latticeFromDesign (peak);
    brassel::LatticeState lattice;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    Noise noise (7);
    for (int n = 0; n < 500; ++n)
    {
        const double x = noise.next();
        const double direct = peak[0] * x + peak[1] * x1 + peak[3] * x2 - peak[2] * y1 - peak[4] * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = direct;
        const float viaLattice = lattice.process (static_cast<float> (x), static_cast<float> (k.k0), static_cast<float> (k.k1),
                                                  static_cast<float> (k.k2), static_cast<float> (k.k3), static_cast<float> (k.a));
        // The lattice runs in float, so 1e-5 allows rounding but not a different filter; ASSERT
        // stops at the first diverging sample n.
        ASSERT_NEAR (viaLattice, direct, 1e-5) << n;
    }
}

TEST (BrasselEngine, OversamplingFactorAndStepLength)
{
    struct Case
    {
        double rate;
        int block, factor, step;
    };
    // Factor is 4 up to 48 kHz, 2 at 88.2 and 96 kHz, and 1 at 192 kHz. Several steps are whole
    // blocks (2560 = 5 × 512, 4608 = 18 × 256, 5000 = 5 × 1000, 9600 = 150 × 64), while 9600-,
    // 4801- and 1-sample blocks at 48 kHz get 2400.
    const Case cases[] = { { 44100, 512, 4, 2560 }, { 48000, 512, 4, 2560 }, { 48000, 4096, 4, 4096 }, { 48000, 9600, 4, 2400 },
                           { 48000, 4801, 4, 2400 }, { 88200, 256, 2, 4608 }, { 96000, 1000, 2, 5000 }, { 192000, 64, 1, 9600 },
                           { 48000, 1, 4, 2400 } };
    for (const auto& c : cases)
    {
        BrasselEngine engine;
        engine.prepare (c.rate, c.block);
        EXPECT_EQ (engine.getFactor(), c.factor) << c.rate;
        EXPECT_EQ (engine.getStepLength(), c.step) << c.rate << " / " << c.block;
    }
}

// With the wet amount off and steady the engine is a plain 32-sample delay.
TEST (BrasselEngine, DisabledIsExactThirtyTwoSampleDelay)
{
    for (double rate : { 44100.0, 96000.0, 192000.0 })
    {
        BrasselEngine engine;
        engine.prepare (rate, 512);
        engine.setParameter (BrasselEngine::paramEnable, 0.0f, 0.0f, 0);
        // Three steps of constant input let the wet amount finish its ramp; the assert below
        // confirms it reached exactly 0.
        std::vector<float> warm (static_cast<size_t> (3 * engine.getStepLength()), 0.1f);
        std::vector<float> warmR = warm;
        runStereo (engine, warm, warmR, 512);
        ASSERT_EQ (engine.getCurrent (BrasselEngine::wetAmount), 0.0f);

        Noise noise (3);
        std::vector<float> in (4096);
        for (auto& s : in)
            s = noise.next();
        auto left = in, right = in;
        runStereo (engine, left, right, 512);
        // The first 32 outputs still carry the warm-up signal, so comparison starts at 32, and
        // ASSERT_EQ demands bit-exact copies.
        for (size_t i = 32; i < in.size(); ++i)
            ASSERT_EQ (left[i], in[i - 32]) << rate << " at " << i;
    }
}

// Upsampling and downsampling together delay by exactly 32 host samples, with
// unity gain for content well inside the pass band.
TEST (BrasselResampler, RoundTripIsCentredThirtyTwoSamples)
{
    for (int factor : { 1, 2, 4 })
    {
        std::vector<float> up, down;
        // designKernels fills the up and down filters for this factor; both resamplers take them
        // as an argument on every process call.
        brassel::designKernels (factor, up, down);
        brassel::Upsampler upsampler;
        brassel::Downsampler downsampler;
        upsampler.prepare (factor);
        downsampler.prepare (factor);

        std::vector<float> impulse (128, 0.0f), oversampled (128 * static_cast<size_t> (factor)), out (128);
        impulse[0] = 1.0f;
        upsampler.process (impulse.data(), oversampled.data(), 128, up);
        downsampler.process (oversampled.data(), out.data(), 128, down);

        const auto peak = std::max_element (out.begin(), out.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); });
        // The impulse's peak must land at kResamplerLatency; the symmetry check below is centred
        // on 32.
        EXPECT_EQ (peak - out.begin(), brassel::kResamplerLatency) << factor;
        // Samples 1 to 15 either side of 32 must match, so the combined response is symmetric
        // about its peak and delays every frequency alike.
        for (int d = 1; d < 16; ++d)
            EXPECT_NEAR (out[static_cast<size_t> (32 - d)], out[static_cast<size_t> (32 + d)], 1e-6f) << factor;

        auto tone = sine (1000, 0.5, 48000.0, 2048);
        std::vector<float> toneUp (tone.size() * static_cast<size_t> (factor)), toneOut (tone.size());
        // Clearing drops the impulse's tail so the tone starts from silence.
        upsampler.clear();
        downsampler.clear();
        upsampler.process (tone.data(), toneUp.data(), 2048, up);
        downsampler.process (toneUp.data(), toneOut.data(), 2048, down);
        // The first 256 samples are skipped while the filters fill; 1 kHz at 48 kHz is compared
        // against the input 32 samples earlier.
        for (size_t i = 256; i < tone.size(); ++i)
            ASSERT_NEAR (toneOut[i], tone[i - 32], 0.01f) << factor << " at " << i;
    }
}

// The whole wet path (tone stage, oversampled tube, decimation) lines up with the
// dry copy: a quiet noise comes out correlated most strongly near 32 samples
// (the tone stage's own phase may move the peak by one).
TEST (BrasselEngine, WetPathDelaysThirtyTwoSamples)
{
    for (double rate : { 48000.0, 96000.0, 192000.0 })
    {
        BrasselEngine engine;
        engine.prepare (rate, 256);
        Noise noise (11);
        std::vector<float> in (8192);
        for (auto& s : in)
            s = 0.05f * noise.next();
        auto left = in, right = in;
        runStereo (engine, left, right, 256);

        int bestLag = -1;
        double best = 0.0;
        // Lags 0 to 63 bracket the expected 32, and starting the sum at 1024 keeps i - lag in
        // range and skips the start-up.
        for (int lag = 0; lag < 64; ++lag)
        {
            double sum = 0.0;
            for (size_t i = 1024; i < in.size(); ++i)
                sum += static_cast<double> (left[i]) * in[i - static_cast<size_t> (lag)];
            // The absolute value lets an inverted path still count as the best lag.
            if (std::abs (sum) > best)
            {
                best = std::abs (sum);
                bestLag = lag;
            }
        }
        EXPECT_EQ (bestLag, 32) << rate;
    }
}

// Drive raises the tube's harmonics; the curve's asymmetry makes the second
// harmonic the strongest. At no drive the drive law keeps the stage near unity.
TEST (BrasselEngine, DriveAddsEvenHarmonics)
{
    auto secondHarmonicDb = [] (double drivePercent, double& fundamentalGain) {
        BrasselEngine engine;
        // Drive is set before prepare; at 100 % the drive target is 1.0, as the ramp test shows.
        setPercent (engine, BrasselEngine::paramDrive, drivePercent / 100.0);
        engine.prepare (48000.0, 480);
        auto left = sine (500, 0.3, 48000.0, 48000);
        auto right = left;
        runStereo (engine, left, right, 480);
        fundamentalGain = amplitudeAt (left, 500, 48000.0, 24000, 24000) / 0.3;
        // Level of the second harmonic (1000 Hz) relative to the 500 Hz fundamental, in dB, over
        // the same window as the gain.
        return toDb (amplitudeAt (left, 1000, 48000.0, 24000, 24000) / amplitudeAt (left, 500, 48000.0, 24000, 24000));
    };
    double gainAtZero = 0.0, gainAtFull = 0.0;
    const double clean = secondHarmonicDb (0.0, gainAtZero);
    const double driven = secondHarmonicDb (100.0, gainAtFull);
    // Undriven, the second harmonic stays below -35 dB; at full drive it rises above -20 dB. The
    // clean stage's gain also stays within 1.5 dB of unity.
    EXPECT_LT (clean, -35.0);
    EXPECT_GT (driven, -20.0);
    EXPECT_NEAR (toDb (gainAtZero), 0.0, 1.5);
}

// Chunks that do not divide the smoothing step make the step counter run past
// the step; the ramps must still stop at their targets, or the drive would run
// through the shaper's singular point.
TEST (BrasselEngine, RampsStopAtTargetsWithUnevenChunks)
{
    BrasselEngine engine;
    engine.prepare (48000.0, 512);
    // 2560 is not a multiple of 500: after five chunks the counter stands at 2500, and the sixth
    // runs 440 samples past the step.
    ASSERT_EQ (engine.getStepLength(), 2560);
    const float start = engine.getCurrent (BrasselEngine::driveA);
    setPercent (engine, BrasselEngine::paramDrive, 1.0);
    const float end = engine.getTarget (BrasselEngine::driveA);
    ASSERT_FLOAT_EQ (end, 1.0f);

    Noise noise (5);
    std::vector<float> left (500), right (500);
    // lowest starts at the ramp's start and driveA is expected to fall toward its 1.0 target, so
    // any value under 1.0 means the ramp overshot.
    float lowest = start;
    for (int block = 0; block < 40; ++block)
    {
        for (size_t i = 0; i < left.size(); ++i)
            left[i] = right[i] = 0.5f * noise.next();
        engine.process (left.data(), right.data(), 500);
        lowest = std::min (lowest, engine.getCurrent (BrasselEngine::driveA));
        ASSERT_TRUE (allFinite (left)) << block;
        // The 4.0 limit catches the blow-up an overshooting drive would cause.
        ASSERT_LT (peakOf (left), 4.0) << block;
    }
    EXPECT_GE (lowest, end);
    // Exact equality: the ramp must land on the target, not merely near it.
    EXPECT_EQ (engine.getCurrent (BrasselEngine::driveA), end);
}

// A drive change waits for the next step boundary and then ramps over one step.
TEST (BrasselEngine, DriveRampStartsAtStepBoundary)
{
    BrasselEngine engine;
    engine.prepare (48000.0, 512);
    std::vector<float> left (512, 0.0f), right (512, 0.0f);
    // This is the first of the five 512-sample blocks in the 2560-sample step; a change made after
    // it waits out the other four.
    engine.process (left.data(), right.data(), 512);
    const float start = engine.getCurrent (BrasselEngine::driveA);
    setPercent (engine, BrasselEngine::paramDrive, 0.5);
    for (int block = 1; block < 5; ++block)
    {
        engine.process (left.data(), right.data(), 512);
        EXPECT_EQ (engine.getCurrent (BrasselEngine::driveA), start) << block;
    }
    engine.process (left.data(), right.data(), 512);   // first block of the new step
    const float afterOneBlock = engine.getCurrent (BrasselEngine::driveA);
    const float end = engine.getTarget (BrasselEngine::driveA);
    // One 512-sample block of a 2560-sample ramp covers 512 / 2560 = 0.2 of the distance.
    EXPECT_NEAR (afterOneBlock, start + (end - start) * 0.2f, 1e-3f);
    for (int block = 0; block < 4; ++block)
        engine.process (left.data(), right.data(), 512);
    // Four more blocks complete the five that make one step.
    EXPECT_NEAR (engine.getCurrent (BrasselEngine::driveA), end, 1e-4f);
}

TEST (BrasselEngine, MonoMatchesLeftOfIdenticalStereo)
{
    BrasselEngine stereo, mono;
    for (auto* e : { &stereo, &mono })
    {
        setPercent (*e, BrasselEngine::paramDrive, 0.7);
        setPercent (*e, BrasselEngine::paramWarmth, 0.4);
        // At 44.1 kHz with 300-sample calls, 6000 samples are 20 calls for both engines.
        e->prepare (44100.0, 300);
    }
    auto left = sine (220, 0.6, 44100.0, 6000);
    auto right = left;
    auto single = left;
    runStereo (stereo, left, right, 300);
    for (int start = 0; start < 6000; start += 300)
        mono.processMono (single.data() + start, 300);
    for (size_t i = 0; i < left.size(); ++i)
    {
        // Identical channels must stay identical, and the mono engine must match them bit for bit.
        ASSERT_EQ (left[i], right[i]) << i;
        ASSERT_EQ (single[i], left[i]) << i;
    }
}

// Stereo runs both channels side by side once every value holds, one channel after the other
// while any glides; a mono engine always runs its channel alone. Each stereo channel must give
// its mono run's samples bit for bit through gliding and holding stretches alike.
TEST (BrasselEngine, EachStereoChannelMatchesItsOwnMonoRun)
{
    constexpr double kRate = 48000.0;
    constexpr int kLength = 24000;
    // 512 and 37 give different chunk boundaries; 37 divides neither the step nor the length, so
    // the run ends with a 24-sample call (37 × 648 = 23976).
    for (int block : { 512, 37 })
    {
        BrasselEngine stereo, monoLeft, monoRight;
        for (auto* e : { &stereo, &monoLeft, &monoRight })
        {
            setPercent (*e, BrasselEngine::paramDrive, 0.8);
            setPercent (*e, BrasselEngine::paramWarmth, 0.3);
            e->prepare (kRate, block);
        }
        auto left = sine (180, 0.7, kRate, kLength);
        // Different tones per channel catch any leakage between left and right.
        auto right = sine (2300, 0.4, kRate, kLength);
        auto aloneLeft = left, aloneRight = right;
        for (int start = 0; start < kLength; start += block)
        {
            // Only the block starting in [12000, 12000 + block) changes drive (12288 for 512,
            // 12025 for 37), so all three engines begin the same glide at the same sample.
            if (start >= kLength / 2 && start < kLength / 2 + block)
                for (auto* e : { &stereo, &monoLeft, &monoRight })
                    setPercent (*e, BrasselEngine::paramDrive, 0.35);
            const int n = std::min (block, kLength - start);
            stereo.process (left.data() + start, right.data() + start, n);
            monoLeft.processMono (aloneLeft.data() + start, n);
            monoRight.processMono (aloneRight.data() + start, n);
        }
        for (size_t i = 0; i < left.size(); ++i)
        {
            ASSERT_EQ (left[i], aloneLeft[i]) << block << " / " << i;
            ASSERT_EQ (right[i], aloneRight[i]) << block << " / " << i;
        }
    }
}
