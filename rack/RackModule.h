#pragma once

#include "core/unit/UnitCharacter.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace twv
{
// The identity unit character: this product's table with the reference unit (every entry reads as
// its identity) and link off. Modules and the reverse engine point at it until the processor hands
// them its own character. Built once, on first use, and kept for the life of the process.
const ostrel::unit::UnitCharacter& referenceUnit();

// The loudest sample a module takes: 80 dB above full scale, far beyond any real signal, yet low
// enough that squares, envelopes and feedback sums inside the modules stay finite in 32 bits.
// The ported effects hold their input to the same bound.
constexpr float kModuleInputBound = 1.0e4f;

// Makes a sub-chunk safe to process, in place: a non-finite sample counts as silence (it would
// poison every filter, envelope and delay line it reaches for good), a finite one is held within
// kModuleInputBound. Ordinary signals pass unchanged. Every module calls it first thing in process.
inline void guardModuleInput (float* left, float* right, int numSamples)
{
    for (float* channel : { left, right })
        for (int i = 0; i < numSamples; ++i)
        {
            const float x = channel[i];
            channel[i] = std::isfinite (x) ? juce::jlimit (-kModuleInputBound, kModuleInputBound, x) : 0.0f;
        }
}

// A setting held within lowest to highest, where a value that is not a number counts as lowest:
// a knob value or a unit's deviation never carries NaN into a module's engine this way.
template <typename T>
constexpr T heldWithin (T value, T lowest, T highest) noexcept
{
    return value > lowest ? (value < highest ? value : highest) : lowest;
}

// One effect of the rack. The chain owns one per slot and drives it; a module never reads the
// parameter tree: its swept knob values arrive with every `process` call, and the selected unit
// through `unit`.
//
// Calling order: setBusChannels, prepare, then any number of process calls interleaved with the
// accessors, flush, stop and restoreState. process, flush, chunk and flushLength run on the audio
// thread and must neither allocate nor block.
class RackModule
{
public:
    // Modules that want the whole host chunk in one call return this from chunk().
    static constexpr int kWholeChunk = 1 << 30;

    // The default sub-chunk: swept values are refreshed at least this often.
    static constexpr int kDefaultChunk = 32;

    // Values handed to process: the slot's swept knobs in slot order, zeros beyond its knob count.
    static constexpr int kMaxValues = 4;

    virtual ~RackModule() = default;

    // Allocates and resets everything. Called outside the audio callback; maxBlock is at least 1.
    virtual void prepare (double newSampleRate, int maxBlock) = 0;

    // Processes one sub-chunk in place. numSamples is between 1 and chunk(); values points to
    // kMaxValues floats in the parameters' own units.
    virtual void process (float* left, float* right, int numSamples, const float* values) = 0;

    // Samples of delay the module adds; fixed between prepare calls.
    virtual int latency() const { return 0; }

    // Largest sub-chunk wanted per process call.
    virtual int chunk() const { return kDefaultChunk; }

    // Clears tails and state that must not survive a host stop or reset.
    virtual void stop() {}

    // 1 for a mono main bus, 2 otherwise; called before prepare.
    virtual void setBusChannels (int channels) { juce::ignoreUnused (channels); }

    // Samples of tail still to be run through flush once the module turns inactive.
    virtual int flushLength() const { return 0; }

    // Runs the module on silence to drain its state; the caller discards the output.
    virtual void flush (float* left, float* right, int numSamples)
    {
        juce::ignoreUnused (left, right, numSamples);
    }

    // The slot's unswept knob values after a host state restore (same layout as process).
    virtual void restoreState (const float* values) { juce::ignoreUnused (values); }

    // The character consulted for per-unit deviations; never owned. The chain re-points it at the
    // processor's character right after creating the module.
    const ostrel::unit::UnitCharacter* unit = &referenceUnit();
};

// Common base of the modules that wrap one of the framework's DSP processors: keeps the sample rate
// and runs a processor in place on the two channels of a sub-chunk.
template <typename Processor>
class JuceSlotBase : public RackModule
{
protected:
    static constexpr double kUnpreparedSampleRate = 44100.0;

    void runProcessor (Processor& processor, float* left, float* right, int numSamples)
    {
        float* channels[] = { left, right };
        juce::dsp::AudioBlock<float> block (channels, 2, static_cast<size_t> (numSamples));
        juce::dsp::ProcessContextReplacing<float> context (block);
        processor.process (context);
    }

    double sampleRate = kUnpreparedSampleRate;
};

} // namespace twv
