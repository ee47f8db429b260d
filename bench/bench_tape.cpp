// Cost of the tape engine and of the whole tape module per host block, at the
// rates the plug-in is used at.
#include "rack/modules/TapesimSlot.h"
#include "rack/spoolwyn/SpoolwynEngine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int kBlock = 512;

void fillSine(std::vector<float>& l, std::vector<float>& r, double rate)
{
    for (std::size_t i = 0; i < l.size(); ++i)
        l[i] = r[i] = 0.3f * static_cast<float>(std::sin(6.283185307179586 * 220.0 * static_cast<double>(i) / rate));
}

void BM_SpoolwynEngine(benchmark::State& state)
{
    const double rate = static_cast<double>(state.range(0));
    spoolwyn::SpoolwynEngine engine;
    engine.build();
    engine.prepare(rate, kBlock);
    engine.setHostParam(spoolwyn::HostParam::saturation, 0.5);
    std::vector<float> l(kBlock), r(kBlock);
    for (auto _ : state)
    {
        fillSine(l, r, rate);
        engine.processBlock(l.data(), r.data(), kBlock);
        benchmark::DoNotOptimize(l.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_SpoolwynEngine)->Arg(44100)->Arg(48000)->Arg(96000);

void BM_TapesimSlot(benchmark::State& state)
{
    const double rate = static_cast<double>(state.range(0));
    twv::TapesimSlot slot;
    slot.prepare(rate, kBlock);
    const float knobs[twv::RackModule::kMaxValues] = { 50.0f, 50.0f, 0.0f, 0.0f };
    std::vector<float> l(kBlock), r(kBlock);
    for (auto _ : state)
    {
        fillSine(l, r, rate);
        slot.process(l.data(), r.data(), kBlock, knobs);
        benchmark::DoNotOptimize(l.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_TapesimSlot)->Arg(44100)->Arg(48000)->Arg(96000);

// The restoring thread's share of a state restore: a whole engine built and prepared.
void BM_TapesimRestore(benchmark::State& state)
{
    twv::TapesimSlot slot;
    slot.prepare(48000.0, kBlock);
    for (auto _ : state)
        slot.restoreState(nullptr);
}
BENCHMARK(BM_TapesimRestore);

} // namespace
