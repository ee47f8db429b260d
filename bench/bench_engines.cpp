// Cost of the in-house rack engines (gate, pump, tube, exciter, chopper) at
// 48 kHz, stereo, 512-sample blocks, each fed the way its rack slot feeds it.
// The "core_%" counter is the share of one core that real-time processing takes.

#include "BenchSupport.h"

#include "rack/brassel/BrasselEngine.h"
#include "rack/kelvo/KelvoEngine.h"
#include "rack/lumeo/LumeoEngine.h"
#include "rack/pelvar/PelvarEngine.h"
#include "rack/quenta/QuentaEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace
{
constexpr int kEngineBlock = 512;
constexpr double kEngineRate = 48000.0;
// The rack hands the 32-sample modules their block in pieces of this size.
constexpr int kRackPiece = 32;

void gateEngine (benchmark::State& state)
{
    kelvo::Engine engine;
    engine.prepare (kEngineRate);
    kelvo::Engine::Params params;
    params.threshold = 60.0;
    params.filter = 30.0;
    params.release = 505.0;
    engine.setParams (params);
    // The float noise is widened to double once, before timing starts.
    const auto noiseL = benchNoise (kEngineBlock, 1), noiseR = benchNoise (kEngineBlock, 2);
    std::vector<double> inL (noiseL.begin(), noiseL.end()), inR (noiseR.begin(), noiseR.end());
    // Separate output buffers leave the input untouched, so it needs no refilling between
    // iterations.
    std::vector<double> outL (kEngineBlock), outR (kEngineBlock);
    for (auto _ : state)
    {
        // 512 / 32 = 16 calls per block, so the timing includes the per-call overhead the rack
        // pays.
        for (int start = 0; start < kEngineBlock; start += kRackPiece)
            engine.process (inL.data() + start, inR.data() + start, outL.data() + start, outR.data() + start, kRackPiece);
        benchmark::DoNotOptimize (outL.data());
    }
    // The inverted rate divides the time per iteration by 512 / 48000 / 100 seconds. A block that
    // takes 0.1 ms gives 0.0001 / 0.000107, which is about 0.94, or 0.94 % of one core.
    state.counters["core_%"] = coreShare (kEngineBlock, kEngineRate);
}

void pumpEngine (benchmark::State& state)
{
    lumeo::Engine engine;
    engine.makeup = 30.0;
    engine.reduction = 60.0;
    engine.mix = 100.0;
    engine.detectorFreq = 100.0;
    engine.lowFreq = 0.5;
    engine.prepare (kEngineRate);
    const auto inL = benchNoise (kEngineBlock, 3), inR = benchNoise (kEngineBlock, 4);
    std::vector<float> left (kEngineBlock), right (kEngineBlock);
    for (auto _ : state)
    {
        // The block is processed in place, so the noise is copied back before each pass. Without
        // this the engine would reprocess its own output; the copies are timed as well.
        std::copy (inL.begin(), inL.end(), left.begin());
        std::copy (inR.begin(), inR.end(), right.begin());
        for (int start = 0; start < kEngineBlock; start += kRackPiece)
            engine.processBlock (left.data() + start, right.data() + start, left.data() + start, right.data() + start, kRackPiece);
        benchmark::DoNotOptimize (left.data());
    }
    state.counters["core_%"] = coreShare (kEngineBlock, kEngineRate);
}

// Unlike the gate and the pump, this engine gets the whole 512-sample block in one call, and
// prepare is told that block size.
void tubeEngine (benchmark::State& state)
{
    brassel::BrasselEngine engine;
    engine.setParameter (brassel::BrasselEngine::paramDrive, 0.6f, 0.6f, 60);
    engine.setParameter (brassel::BrasselEngine::paramWarmth, 0.4f, 0.4f, 40);
    engine.prepare (kEngineRate, kEngineBlock);
    const auto inL = benchNoise (kEngineBlock, 5), inR = benchNoise (kEngineBlock, 6);
    std::vector<float> left (kEngineBlock), right (kEngineBlock);
    for (auto _ : state)
    {
        std::copy (inL.begin(), inL.end(), left.begin());
        std::copy (inR.begin(), inR.end(), right.begin());
        engine.process (left.data(), right.data(), kEngineBlock);
        benchmark::DoNotOptimize (left.data());
    }
    state.counters["core_%"] = coreShare (kEngineBlock, kEngineRate);
}

void exciterEngine (benchmark::State& state)
{
    pelvar::Engine engine;
    engine.prepare (kEngineRate);
    engine.amount = 0.5;
    engine.tone = 0.5;
    const auto inL = benchNoise (kEngineBlock, 7), inR = benchNoise (kEngineBlock, 8);
    std::vector<float> left (kEngineBlock), right (kEngineBlock);
    // Each sample goes through its own call, reading the unchanged noise and writing to separate
    // buffers, so no copy is needed.
    for (auto _ : state)
    {
        for (int i = 0; i < kEngineBlock; ++i)
        {
            // Each sample's outputs start at zero before the call fills them.
            double l = 0.0, r = 0.0;
            engine.processSample (inL[static_cast<size_t> (i)], inR[static_cast<size_t> (i)], l, r);
            left[static_cast<size_t> (i)] = static_cast<float> (l);
            // The engine's double results are narrowed to float to match the float buffers.
            right[static_cast<size_t> (i)] = static_cast<float> (r);
        }
        benchmark::DoNotOptimize (left.data());
    }
    state.counters["core_%"] = coreShare (kEngineBlock, kEngineRate);
}

void chopperEngine (benchmark::State& state)
{
    QuentaEngine engine;
    // This engine's settings, including its sample rate, are assigned as fields directly; no
    // prepare call is made.
    engine.sampleRate = kEngineRate;
    engine.period = 0.3;
    engine.floor = 0.2;
    engine.gateSmooth = 0.004;
    engine.gainSmooth = 1.0;
    const auto inL = benchNoise (kEngineBlock, 9), inR = benchNoise (kEngineBlock, 10);
    std::vector<float> left (kEngineBlock), right (kEngineBlock);
    for (auto _ : state)
    {
        std::copy (inL.begin(), inL.end(), left.begin());
        std::copy (inR.begin(), inR.end(), right.begin());
        // The engine takes an array of channel pointers and processes both channels in place.
        float* channels[2] = { left.data(), right.data() };
        engine.process (channels, 2, kEngineBlock);
        benchmark::DoNotOptimize (left.data());
    }
    state.counters["core_%"] = coreShare (kEngineBlock, kEngineRate);
}
} // namespace

// Each macro registers one engine benchmark under its function's name.
BENCHMARK (gateEngine);
BENCHMARK (pumpEngine);
BENCHMARK (tubeEngine);
BENCHMARK (exciterEngine);
BENCHMARK (chopperEngine);
