// Cost of the rack: one 512-sample stereo chunk through all 24 slots, with every slot asleep
// (the activity tests alone) and with every slot awake at half mix, at 44.1, 48 and 96 kHz; and
// the simple slots on their own. The "core_%" counter is the share of one core that real-time
// processing takes.

#include "BenchSupport.h"

#include "core/unit/TidewendUnitTable.h"
#include "rack/RackChain.h"
#include "rack/modules/FadeSlot.h"
#include "rack/modules/SvfCascadeSlot.h"
#include "rack/modules/TelephoneSlot.h"
#include "tests/support/ParameterHost.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <vector>

namespace
{
constexpr int kBlockSize = 512;
constexpr int kChannels = 2;

void fillNoise (juce::AudioBuffer<float>& buffer, juce::Random& random)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, random.nextFloat() * 0.5f - 0.25f);
}

// Each pass copies the same noise into wet before processing, because chain.process writes its
// result into wet in place; without the copy every pass would feed on the previous pass's output.
void rackChunk (benchmark::State& state, bool awake)
{
    keepJuceRunning();
    const double sampleRate = static_cast<double> (state.range (0));
    twv::test::ParameterHost host;
    ostrel::unit::UnitCharacter character (&ostrel::unit::tables::Tidewend::table, ostrel::unit::unit1, false);
    twv::RackChain chain (host.apvts, character);
    chain.prepare (sampleRate, kBlockSize, kChannels);

    // Awake sets every slot's "Mix" parameter to 50; asleep leaves the host's defaults, so only
    // the activity tests run.
    if (awake)
        for (const auto* prefix : twv::RackChain::prefixes())
            host.setPlain (juce::String (prefix) + "Mix", 50.0f);

    // A fixed seed gives the same noise on every run; input and source are drawn one after the
    // other, so they differ.
    juce::Random random (1);
    juce::AudioBuffer<float> input (kChannels, kBlockSize), wet (kChannels, kBlockSize), source (kChannels, kBlockSize);
    fillNoise (input, random);
    fillNoise (source, random);
    // The phase ramps from 0 to just under 1 across the chunk: sample 256 gets 256 / 512 = 0.5.
    std::vector<float> phase (kBlockSize);
    for (int i = 0; i < kBlockSize; ++i)
        phase[static_cast<size_t> (i)] = static_cast<float> (i) / kBlockSize;

    for (auto _ : state)
    {
        for (int c = 0; c < kChannels; ++c)
            wet.copyFrom (c, 0, input, c, 0, kBlockSize);
        chain.process (wet, source, kBlockSize, phase.data(), kBlockSize);
        benchmark::DoNotOptimize (wet.getReadPointer (0));
    }
    state.counters["core_%"] = coreShare (kBlockSize, sampleRate);
}

void rackAsleep (benchmark::State& state) { rackChunk (state, false); }
void rackAwake (benchmark::State& state) { rackChunk (state, true); }

// The buffer is filled once and never refilled, so each iteration processes the slot's own
// previous output in place; values holds the slot's four knob settings.
void simpleSlot (benchmark::State& state, twv::RackModule& module, std::array<float, 4> values)
{
    constexpr double sampleRate = 48000.0;
    module.prepare (sampleRate, kBlockSize);
    juce::Random random (2);
    juce::AudioBuffer<float> buffer (kChannels, kBlockSize);
    fillNoise (buffer, random);
    for (auto _ : state)
    {
        // Walks the block in kDefaultChunk steps, handing the slot pointers at the same offset in
        // both channels.
        for (int pos = 0; pos < kBlockSize; pos += twv::RackModule::kDefaultChunk)
            module.process (buffer.getWritePointer (0, pos), buffer.getWritePointer (1, pos), twv::RackModule::kDefaultChunk, values.data());
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    state.counters["core_%"] = coreShare (kBlockSize, sampleRate);
}

void fadeSlot (benchmark::State& state)
{
    twv::FadeSlot fade;
    simpleSlot (state, fade, { -6.0f, 0, 0, 0 });
}

void lopassCascade (benchmark::State& state)
{
    twv::SvfCascadeSlot lopass (juce::dsp::StateVariableTPTFilterType::lowpass, ostrel::unit::tables::Tidewend::lopassFreq);
    simpleSlot (state, lopass, { 2000.0f, 2.0f, 4.0f, 0 });
}

void telephoneSlot (benchmark::State& state)
{
    twv::TelephoneSlot telephone;
    simpleSlot (state, telephone, { 50.0f, 0, 0, 0 });
}
} // namespace

// Each Arg reaches rackChunk as state.range (0), the sample rate in Hz.
BENCHMARK (rackAsleep)->Arg (44100)->Arg (48000)->Arg (96000);
BENCHMARK (rackAwake)->Arg (44100)->Arg (48000)->Arg (96000);
BENCHMARK (fadeSlot);
BENCHMARK (lopassCascade);
BENCHMARK (telephoneSlot);
