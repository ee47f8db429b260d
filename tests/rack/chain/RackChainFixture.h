/*
 * Sets up a rack chain on a ParameterHost whose slot modules come from a factory the test
 * controls: a spy registered with spyAt, the product's default module, or a pass-through. Tests
 * register spies, call build or buildAndPrepare, then drive parameters through host and audio
 * through run. ramp and constant make two-channel test buffers.
 */
#pragma once

#include "RackTestHost.h"

#include "core/unit/TidewendUnitTable.h"
#include "support/JuceSupport.h"
#include "support/PassThroughSlot.h"

#include <map>
#include <memory>

namespace twv::test
{
constexpr double kRate = 44100.0;
constexpr int kBlock = 512;
// The saturation slot, whose output carries a trim.
constexpr int kSaturation = 6;

// A rack on the product's parameters whose slots are light pass-through modules, except those a
// test replaces with a spy (or the product's own modules, when asked for).
struct RackChainFixture : JuceTest
{
    ParameterHost host;
    ostrel::unit::UnitCharacter character { &ostrel::unit::tables::Tidewend::table, ostrel::unit::unitReference, false };
    // Holds raw pointers to spies that the chain owns once built. pending keeps them until build's
    // factory hands them over, so spyAt must be called before build.
    std::map<int, SpyModule*> spies;
    std::map<int, std::unique_ptr<SpyModule>> pending;
    std::unique_ptr<RackChain> chain;

    SpyModule& spyAt (int slot, std::unique_ptr<SpyModule> spy)
    {
        auto& stored = pending[slot];
        stored = std::move (spy);
        spies[slot] = stored.get();
        // The reference stays valid after build, because the chain takes ownership of this same
        // object.
        return *stored;
    }

    void build (bool productModules = false)
    {
        chain = std::make_unique<RackChain> (host.apvts, character, [this, productModules] (int slot) -> std::unique_ptr<RackModule>
        {
            auto found = pending.find (slot);
            if (found != pending.end())
                return std::move (found->second);
            if (productModules)
                return RackChain::makeDefaultModule (slot);
            return std::make_unique<PassThroughSlot>();
        });
    }

    void buildAndPrepare (double rate = kRate, int block = kBlock, int channels = 2)
    {
        build();
        chain->prepare (rate, block, channels);
    }

    static juce::String id (int slot, const char* suffix) { return juce::String (RackChain::prefixes()[static_cast<size_t> (slot)]) + suffix; }

    void run (juce::AudioBuffer<float>& wet, const juce::AudioBuffer<float>& source, const std::vector<float>& phase = {})
    {
        // An empty phase vector becomes a null pointer with length 0.
        chain->process (wet, source, wet.getNumSamples(), phase.empty() ? nullptr : phase.data(), static_cast<int> (phase.size()));
    }

    void run (juce::AudioBuffer<float>& wet, const std::vector<float>& phase = {})
    {
        // Uses a silent source of the same length, so source-following slots see no signal.
        juce::AudioBuffer<float> silence (2, wet.getNumSamples());
        silence.clear();
        run (wet, silence, phase);
    }
};

inline juce::AudioBuffer<float> ramp (int numSamples, float start = 0.001f)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        // Left rises as start × (i + 1) and right is its negative: with the default start, 0.001,
        // 0.002, … and −0.001, −0.002, …
        buffer.setSample (0, i, start * static_cast<float> (i + 1));
        buffer.setSample (1, i, -start * static_cast<float> (i + 1));
    }
    return buffer;
}

inline juce::AudioBuffer<float> constant (int numSamples, float value)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), value, numSamples);
    return buffer;
}
} // namespace twv::test
