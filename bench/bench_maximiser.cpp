// Cost of the maximiser engine and of the limiter module per host block of 512 stereo samples,
// at the rates the plug-in is used at, with the bands and the true-peak stage both at work.
#include "rack/modules/LimiterSlot.h"
#include "rack/plintor/PlintorStream.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{
constexpr int kBlock = 512;
constexpr int kSignalBlocks = 64; // a stretch of noise long enough not to repeat every block

std::vector<float> loudNoise (std::uint32_t seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> uniform (-2.0f, 2.0f);
    std::vector<float> out (kBlock * kSignalBlocks);
    for (float& x : out)
        x = uniform (generator);
    return out;
}

void BM_PlintorStream (benchmark::State& state)
{
    const double rate = static_cast<double> (state.range (0));
    plintor::PlintorStream stream;
    stream.prepare (rate, kBlock);
    plintor::StreamSettings settings = plintor::streamDefaults();
    for (int band = 0; band < plintor::kBandCount; ++band)
        settings[static_cast<std::size_t> (plintor::bandSetting (plintor::kSettingBandThreshold, band))] = 0.5; // -6 dB

    const std::vector<float> left = loudNoise (1), right = loudNoise (2);
    std::vector<float> outLeft (kBlock), outRight (kBlock);
    std::size_t offset = 0;
    for (auto _ : state)
    {
        stream.setParams (settings, false);
        stream.process (left.data() + offset, right.data() + offset, outLeft.data(), outRight.data(), kBlock);
        benchmark::DoNotOptimize (outLeft.data());
        benchmark::DoNotOptimize (outRight.data());
        offset = (offset + kBlock) % left.size();
    }
    state.SetItemsProcessed (state.iterations() * kBlock);
    // Seconds of processor time one instance takes per second of audio.
    state.counters["cpuPerAudioSecond"] = benchmark::Counter (static_cast<double> (state.iterations()) * kBlock / rate,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_PlintorStream)->Arg (44100)->Arg (48000)->Arg (96000);

void BM_LimiterSlot (benchmark::State& state)
{
    const double rate = static_cast<double> (state.range (0));
    twv::LimiterSlot slot;
    slot.prepare (rate, kBlock);
    const float knobs[twv::RackModule::kMaxValues] = { -6.0f, 10.0f, 0.0f, 0.0f };

    const std::vector<float> left = loudNoise (3), right = loudNoise (4);
    std::vector<float> bufferLeft (kBlock), bufferRight (kBlock);
    std::size_t offset = 0;
    for (auto _ : state)
    {
        std::copy_n (left.begin() + static_cast<std::ptrdiff_t> (offset), kBlock, bufferLeft.begin());
        std::copy_n (right.begin() + static_cast<std::ptrdiff_t> (offset), kBlock, bufferRight.begin());
        slot.process (bufferLeft.data(), bufferRight.data(), kBlock, knobs);
        benchmark::DoNotOptimize (bufferLeft.data());
        benchmark::DoNotOptimize (bufferRight.data());
        offset = (offset + kBlock) % left.size();
    }
    state.SetItemsProcessed (state.iterations() * kBlock);
}
BENCHMARK (BM_LimiterSlot)->Arg (44100)->Arg (48000)->Arg (96000);
} // namespace
