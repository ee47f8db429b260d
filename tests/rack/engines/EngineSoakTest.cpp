/*
 * Runs each rack engine on random sample rates, block lengths, settings and signals, and requires
 * every checked output sample to be finite and below kSaneLimit. One Noise with a fixed seed
 * drives every choice, so a failing run repeats exactly, and adding or reordering any draw changes
 * all later ones. Each round builds fresh engines for a new rate. Each block then sets random
 * parameters and refills the buffers before every engine, so the engines are checked one at a time
 * rather than as a chain.
 */
#include "SignalMeasure.h"
#include "rack/brassel/BrasselEngine.h"
#include "rack/kelvo/KelvoEngine.h"
#include "rack/lumeo/LumeoEngine.h"
#include "rack/pelvar/PelvarEngine.h"
#include "rack/quenta/QuentaEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace engine_test;

namespace
{
constexpr double kRates[] = { 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
constexpr int kRounds = 12;
constexpr int kBlocksPerRound = 60;
// Far above anything the engines make from inputs of at most +12 dBFS.
constexpr double kSaneLimit = 100.0;

struct Soak
{
    Noise random;
    double rate = 48000.0;
    int maxBlock = 512;

    explicit Soak (std::uint32_t seed) : random (seed) {}

    void newRound()
    {
        // uniform (0, 7.999) truncates to an index from 0 to 7, so every entry of kRates can be
        // picked and none past the end.
        rate = kRates[static_cast<int> (random.uniform (0.0, 7.999))];
        // The largest block a round allows; the tube is prepared with it.
        maxBlock = static_cast<int> (random.uniform (1.0, 1024.0));
    }

    // Gives 1 to maxBlock: with maxBlock 1 the draw stays below 0.999 and truncates to 0, giving
    // 1.
    int blockLength() { return 1 + static_cast<int> (random.uniform (0.0, maxBlock - 0.001)); }

    // Loud noise, quiet noise, silence, DC or a sine, chosen per block.
    void fill (std::vector<float>& left, std::vector<float>& right, int n)
    {
        // Five kinds, indices 0 to 4; the default branch is the sine.
        const int kind = static_cast<int> (random.uniform (0.0, 4.999));
        // Levels reach 4.0, about +12 dBFS.
        const double level = random.uniform (0.0, 4.0);
        for (int i = 0; i < n; ++i)
        {
            float l = 0.0f, r = 0.0f;
            switch (kind)
            {
                // Separate draws per channel give uncorrelated loud noise.
                case 0: l = static_cast<float> (level * random.next()); r = static_cast<float> (level * random.next()); break;
                case 1: l = r = static_cast<float> (1e-3 * random.next()); break;
                case 2: break;
                case 3: l = r = static_cast<float> (level); break;
                // The sine advances 0.05 rad per sample, and the right channel is inverted so the
                // pair is in exact anti-phase.
                default: l = static_cast<float> (level * std::sin (0.05 * i)); r = -l; break;
            }
            left[static_cast<size_t> (i)] = l;
            right[static_cast<size_t> (i)] = r;
        }
    }
};

void expectSane (const std::vector<float>& samples, int n, const char* engine, double rate)
{
    // ASSERT_TRUE returns from this helper at the first bad sample, so each call reports at most
    // one. Only the first n of the 1024 samples are checked.
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE (std::isfinite (samples[static_cast<size_t> (i)]) && std::abs (samples[static_cast<size_t> (i)]) < kSaneLimit)
            << engine << " at " << rate << " Hz: " << samples[static_cast<size_t> (i)];
}
} // namespace

TEST (EngineSoak, RandomSettingsAndRatesStayFinite)
{
    Soak soak (20261214);
    std::vector<float> left (1024), right (1024);
    std::vector<double> inL (1024), inR (1024), outL (1024), outR (1024);

    for (int round = 0; round < kRounds; ++round)
    {
        soak.newRound();
        kelvo::Engine gate;
        lumeo::Engine pump;
        brassel::BrasselEngine tube;
        pelvar::Engine exciter;
        QuentaEngine chopper;
        gate.prepare (soak.rate);
        pump.prepare (soak.rate);
        // Only the tube is told the largest block; the others take just the rate, and the
        // chopper's rate is set as a field.
        tube.prepare (soak.rate, soak.maxBlock);
        exciter.prepare (soak.rate);
        chopper.sampleRate = soak.rate;

        for (int block = 0; block < kBlocksPerRound; ++block)
        {
            const int n = soak.blockLength();
            auto& r = soak.random;

            kelvo::Engine::Params params;
            params.threshold = r.uniform (0, 100);
            params.release = r.uniform (10, 1000);
            params.filter = r.uniform (0, 100);
            gate.setParams (params);
            soak.fill (left, right, n);
            // The gate works in doubles, so the float input is copied in and its left output
            // copied back for the check.
            std::copy_n (left.begin(), n, inL.begin());
            std::copy_n (right.begin(), n, inR.begin());
            // The gate and pump are fed 32-sample pieces, as the rack feeds them.
            for (int start = 0; start < n; start += 32)
            {
                const int piece = std::min (32, n - start);
                gate.process (inL.data() + start, inR.data() + start, outL.data() + start, outR.data() + start, piece);
            }
            for (int i = 0; i < n; ++i)
                left[static_cast<size_t> (i)] = static_cast<float> (outL[static_cast<size_t> (i)]);
            expectSane (left, n, "gate", soak.rate);

            pump.makeup = 30.0;
            pump.mix = 100.0;
            pump.lowFreq = 0.5;
            pump.reduction = r.uniform (0, 100);
            pump.detectorFreq = r.uniform (20, 500);
            // About one block in twenty calls stop mid-stream, which jumps the pump's smoothers to
            // their targets.
            if (r.uniform (0, 1) < 0.05)
                pump.stop();
            soak.fill (left, right, n);
            for (int start = 0; start < n; start += 32)
            {
                const int piece = std::min (32, n - start);
                pump.processBlock (left.data() + start, right.data() + start, left.data() + start, right.data() + start, piece);
            }
            expectSane (left, n, "pump", soak.rate);
            expectSane (right, n, "pump", soak.rate);

            for (int index : { brassel::BrasselEngine::paramDrive, brassel::BrasselEngine::paramWarmth })
            {
                // A whole percentage from 0 to 100, passed as both the raw and the quantised
                // value.
                const int q = static_cast<int> (r.uniform (0, 100.999));
                tube.setParameter (index, static_cast<float> (q) / 100.0f, static_cast<float> (q) / 100.0f, q);
            }
            soak.fill (left, right, n);
            // The tube never gets more than the maxBlock it was prepared with.
            const int tubeLength = std::min (n, soak.maxBlock);
            // One block in five takes the mono path on the left buffer alone.
            if (r.uniform (0, 1) < 0.2)
                tube.processMono (left.data(), tubeLength);
            else
                tube.process (left.data(), right.data(), tubeLength);
            expectSane (left, tubeLength, "tube", soak.rate);
            expectSane (right, tubeLength, "tube", soak.rate);

            exciter.amount = pelvar::kAmountScale * r.uniform (0, 1);
            exciter.tone = r.uniform (0, 1);
            soak.fill (left, right, n);
            for (int i = 0; i < n; ++i)
            {
                double l = 0.0, rr = 0.0;
                // The exciter runs one sample at a time, writing into doubles that are narrowed
                // back to float.
                exciter.processSample (left[static_cast<size_t> (i)], right[static_cast<size_t> (i)], l, rr);
                left[static_cast<size_t> (i)] = static_cast<float> (l);
                right[static_cast<size_t> (i)] = static_cast<float> (rr);
            }
            expectSane (left, n, "exciter", soak.rate);
            expectSane (right, n, "exciter", soak.rate);

            chopper.period = r.uniform (0, 1);
            chopper.floor = r.uniform (0, 1);
            soak.fill (left, right, n);
            // The chopper takes an array of channel pointers plus the channel count.
            float* channels[2] = { left.data(), right.data() };
            chopper.process (channels, 2, n);
            expectSane (left, n, "chopper", soak.rate);
        }
    }
}
