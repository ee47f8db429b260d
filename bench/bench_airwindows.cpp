// Cost of each ported Airwindows effect: one 512-sample stereo block at 48 kHz, 32-bit path
// (the one the plug-in uses), every parameter at 0.6 so that each effect does its full work.

#include "airwindows/Effect.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{

constexpr int kBlockSize = 512;
constexpr double kSampleRate = 48000.0;
constexpr float kBusySetting = 0.6f;

// The effect is looked up by name; a name that was never registered yields nothing, and the
// benchmark is marked skipped instead of running on a missing effect.
void airwindowsBlock(benchmark::State& state, const char* name)
{
    auto effect = ostrel::airwindows::create(name, {"Tidewend", "bench"});
    if (!effect)
    {
        state.SkipWithError("effect not registered");
        return;
    }
    effect->setSampleRate(kSampleRate);
    // Every parameter the effect reports gets the same value. For Wider, Width and Center both map
    // to 0.6 * 2 - 1 = 0.2, so their difference is zero, and Dry/Wet gives a wet weight of 0.3.
    for (int i = 0; i < effect->numParameters(); ++i)
        effect->setParameter(i, kBusySetting);

    // Two sines at 0.05 and 0.031 radians per sample, at half scale, make left and right differ,
    // so a mid/side effect sees a nonzero side signal.
    std::vector<float> left(kBlockSize), right(kBlockSize);
    for (int i = 0; i < kBlockSize; ++i)
    {
        left[static_cast<std::size_t>(i)] = 0.5f * static_cast<float>(std::sin(0.05 * i));
        right[static_cast<std::size_t>(i)] = 0.5f * static_cast<float>(std::cos(0.031 * i));
    }
    std::vector<float> outLeft(kBlockSize), outRight(kBlockSize);
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};

    // Each iteration reads the same input block, while the effect's internal state carries over
    // from the previous iteration.
    for (auto _ : state)
    {
        effect->process(inputs, outputs, kBlockSize);
        // These keep the compiler from discarding the output writes as unused.
        benchmark::DoNotOptimize(outLeft.data());
        benchmark::DoNotOptimize(outRight.data());
        benchmark::ClobberMemory();
    }
    // Items count frames per channel, so the reported rate is stereo frames per second.
    state.SetItemsProcessed(state.iterations() * kBlockSize);
}

} // namespace

BENCHMARK_CAPTURE(airwindowsBlock, ChorusEnsemble, "ChorusEnsemble");
BENCHMARK_CAPTURE(airwindowsBlock, DeBess, "DeBess");
BENCHMARK_CAPTURE(airwindowsBlock, DeRez3, "DeRez3");
BENCHMARK_CAPTURE(airwindowsBlock, Distortion, "Distortion");
BENCHMARK_CAPTURE(airwindowsBlock, Flutter2, "Flutter2");
BENCHMARK_CAPTURE(airwindowsBlock, Pockey2, "Pockey2");
BENCHMARK_CAPTURE(airwindowsBlock, TapeDelay2, "TapeDelay2");
BENCHMARK_CAPTURE(airwindowsBlock, TapeDust, "TapeDust");
BENCHMARK_CAPTURE(airwindowsBlock, Vibrato, "Vibrato");
BENCHMARK_CAPTURE(airwindowsBlock, Wider, "Wider");
