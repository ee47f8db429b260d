// Cost of the hall reverb at the host rates that matter, stereo, 512-sample blocks. The
// "realtime_x" counter says how many times faster than real time the block is processed; one core's
// share is 100 / realtime_x percent.

#include "BenchSupport.h"

#include "rack/hall/AtRate.h"
#include "rack/hall/HallReverb.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kBlock = 512;

benchmark::Counter timesRealTime (double sampleRate)
{
    // audio seconds processed per second of CPU
    return benchmark::Counter (kBlock / sampleRate, benchmark::Counter::kIsIterationInvariantRate);
}

void hallReverb (benchmark::State& state)
{
    const auto rate = static_cast<double> (state.range (0));
    ostdsp::HallReverb reverb;
    reverb.prepare (rate);
    reverb.setDecay (0.6f);
    reverb.setDiffusion (1.0f);

    const auto inLeft = benchNoise (kBlock, 1);
    const auto inRight = benchNoise (kBlock, 2);
    std::vector<float> outLeft (kBlock), outRight (kBlock);

    for (auto _ : state)
    {
        reverb.process (inLeft.data(), inRight.data(), outLeft.data(), outRight.data(), kBlock);
        benchmark::DoNotOptimize (outLeft.data());
        benchmark::DoNotOptimize (outRight.data());
    }
    state.counters["realtime_x"] = timesRealTime (rate);
}

// The resampler alone, both ways round an empty routine: the polyphase path against JUCE's
// interpolator it was read from.
template <ostdsp::AtRate::Conversion kind>
void resampler (benchmark::State& state)
{
    const auto rate = static_cast<double> (state.range (0));
    ostdsp::AtRate converter;
    converter.setConversion (kind);
    converter.prepare (rate, ostdsp::HallReverb::kHallRate, 1);

    const auto inLeft = benchNoise (kBlock, 3);
    const auto inRight = benchNoise (kBlock, 4);
    std::vector<float> outLeft (kBlock), outRight (kBlock);

    for (auto _ : state)
    {
        converter.process (inLeft.data(), inRight.data(), outLeft.data(), outRight.data(), kBlock, [] (float*, float*, int) {});
        benchmark::DoNotOptimize (outLeft.data());
        benchmark::DoNotOptimize (outRight.data());
    }
    state.counters["realtime_x"] = timesRealTime (rate);
}
} // namespace

BENCHMARK (hallReverb)->Name ("HallReverb/stereo512")->Arg (44100)->Arg (48000)->Arg (96000);
BENCHMARK (resampler<ostdsp::AtRate::Conversion::polyphase>)->Name ("AtRate/polyphase/stereo512")->Arg (44100)->Arg (96000);
BENCHMARK (resampler<ostdsp::AtRate::Conversion::juceReference>)->Name ("AtRate/juceReference/stereo512")->Arg (44100)->Arg (96000);
