// The whole processor under a careless host: every parameter automated at random (non-finite and
// out-of-range normalised values included), random block sizes, a transport that starts, stops,
// jumps and changes tempo, MIDI notes and controllers, and a few non-finite input samples. The
// output must stay finite and bounded, and the run must finish.

#include "PluginRig.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <future>
#include <limits>
#include <random>
#include <string>

namespace
{
// This is the largest absolute output sample accepted. The first sample past it, or the first
// non-finite one, is written into firstFault.
constexpr float kOutputBound = 100.0f;

// One run's report: the count of non-finite output samples, the largest finite magnitude, the
// blocks processed, a description of the first bad sample, and which rack slots and trigger modes
// were seen at least once.
struct Outcome
{
    long long nonFinite = 0;
    float peak = 0.0f;
    long long blocks = 0;
    std::string firstFault;
    std::array<bool, twv::RackChain::kNumSlots> slotsVisited {};
    std::array<bool, 3> triggersVisited {};
};

// Returns one of seven normalised values that are either non-finite or outside [0, 1], picked
// uniformly. The stress loop uses it for about 5% of its moves.
float hostileNormalised (std::mt19937& rng)
{
    static const float values[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                    -std::numeric_limits<float>::infinity(), -0.5f, 1.5f, 1.0e30f, -1.0e30f };
    // The bounds of uniform_int_distribution are inclusive, so the upper bound is the last index,
    // 6.
    return values[std::uniform_int_distribution<size_t> (0, std::size (values) - 1) (rng)];
}

// Level controls: twenty-four module outputs at +12 dB each would legitimately leave any bound
// behind, so these move only between silence and their default (unity) setting. Everything
// else, and the non-finite values, may land anywhere.
bool isLevel (const juce::String& id)
{
    // A trailing "Range" is stripped before the test, so "outputRange" is judged as "output".
    // dropLastCharacters (5) removes exactly that suffix.
    const auto stem = id.endsWith ("Range") ? id.dropLastCharacters (5) : id;
    return stem == "input" || stem == "output" || stem.endsWith ("Input") || stem.endsWith ("Output")
           || stem.endsWith ("Level");
}

// Runs one seeded session and returns its Outcome. The same seed gives the same sequence of random
// choices.
Outcome stress (double sampleRate, double seconds, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    OSTidewendAudioProcessor processor;
    robust::enableSidechain (processor);
    robust::ScriptedPlayHead playHead;
    playHead.sampleRate = sampleRate;
    processor.setPlayHead (&playHead);
    // Blocks larger than this are sent on purpose later, up to the 4096 samples the buffer is
    // built with.
    const int preparedBlock = 512;
    processor.prepareToPlay (sampleRate, preparedBlock);

    auto& parameters = processor.getParameters();
    // With the sidechain enabled this takes in the sidechain inputs as well, so the buffer carries
    // every channel the processor may read or write.
    const int channels = std::max (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, 4096);
    juce::MidiBuffer midi;
    Outcome outcome;
    long long clock = 0;
    // The length is in samples. For example, 44100 Hz for 60 s gives 2,646,000, and the loop runs
    // until the summed block sizes reach it.
    const auto total = static_cast<long long> (seconds * sampleRate);

    while (clock < total)
    {
        // Automation: a handful of parameters each block, now and then a storm over all of them.
        const bool storm = unit (rng) < 0.02f;
        // A storm walks every parameter once in index order, which is why m indexes the parameter
        // list directly below.
        const int moves = storm ? parameters.size() : std::uniform_int_distribution<int> (0, 12) (rng);
        for (int m = 0; m < moves; ++m)
        {
            auto* parameter = storm ? parameters[m] : parameters[std::uniform_int_distribution<int> (0, parameters.size() - 1) (rng)];
            float value = unit (rng) < 0.05f ? hostileNormalised (rng) : unit (rng);
            // Only finite values are capped, so NaN and infinity still reach level controls. A
            // finite value is capped at the default; with a default of 0.75, a draw of 0.9 becomes
            // 0.75.
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
                ranged != nullptr && isLevel (ranged->getParameterID()) && std::isfinite (value))
                value = std::min (value, ranged->getDefaultValue());
            parameter->setValueNotifyingHost (value);
        }

        // Transport.
        const float t = unit (rng);
        // The thresholds are cumulative on one draw: 2% toggle playing, 1% jump to a ppq in [0,
        // 400), 0.5% tempo in [20, 300), 0.5% toggle presence, 0.1% a zero or NaN tempo. The
        // remaining draws leave the transport alone.
        if (t < 0.02f)
            playHead.playing = ! playHead.playing;
        else if (t < 0.03f)
            playHead.ppq = unit (rng) * 400.0;
        else if (t < 0.035f)
            playHead.bpm = 20.0 + unit (rng) * 280.0;
        else if (t < 0.04f)
            playHead.present = ! playHead.present;
        else if (t < 0.041f)
            playHead.bpm = unit (rng) < 0.5f ? 0.0 : std::numeric_limits<double>::quiet_NaN();  // a broken host

        // Block sizes: mostly host-like, sometimes odd, sometimes larger than prepared.
        const float b = unit (rng);
        // About 10% of blocks are one sample long, 50% are 1 to 512 samples, and 40% are 1 to
        // 4096.
        const int n = b < 0.1f ? 1 : b < 0.6f ? std::uniform_int_distribution<int> (1, preparedBlock) (rng)
                                               : std::uniform_int_distribution<int> (1, 4096) (rng);
        // avoidReallocating keeps the 4096-sample storage while the size shrinks or grows. The old
        // contents are not kept, because every sample is rewritten below.
        buffer.setSize (channels, n, false, false, true);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
            {
                const double phase = static_cast<double> (clock + i) / sampleRate;
                // Each channel gets its own sine at 150 Hz plus 90 Hz per channel index. Its
                // amplitude is 0.4 for one 9000-sample stretch in three and 0.08 for the others.
                buffer.setSample (ch, i, static_cast<float> (0.4 * std::sin (2.0 * juce::MathConstants<double>::pi * (150.0 + 90.0 * ch) * phase)
                                                             * (((clock + i) / 9000) % 3 == 0 ? 1.0 : 0.2)));
            }
        // Each poisoning has a 1% chance per block. NaN goes mid-block on channel 0; infinity goes
        // at the first sample of the last channel.
        if (unit (rng) < 0.01f)
            buffer.setSample (0, n / 2, std::numeric_limits<float>::quiet_NaN());
        if (unit (rng) < 0.01f)
            buffer.setSample (channels - 1, 0, std::numeric_limits<float>::infinity());

        midi.clear();
        // Note numbers fall in 36..83. The event position falls in 0..n-2, and is 0 for a
        // one-sample block.
        if (unit (rng) < 0.2f)
            midi.addEvent (juce::MidiMessage::noteOn (1, 36 + static_cast<int> (unit (rng) * 48), 0.9f), static_cast<int> (unit (rng) * (n - 1)));
        // Casting a draw below 1 truncates, so the channel falls in 1..15 and the controller
        // number and value in 0..126.
        if (unit (rng) < 0.1f)
            midi.addEvent (juce::MidiMessage::controllerEvent (1 + static_cast<int> (unit (rng) * 15), static_cast<int> (unit (rng) * 127),
                                                               static_cast<int> (unit (rng) * 127)),
                           0);

        processor.processBlock (buffer, midi);

        // Only output channels are checked. The extra input channels in the buffer are left out.
        for (int ch = 0; ch < processor.getTotalNumOutputChannels(); ++ch)
            for (int i = 0; i < n; ++i)
            {
                const float v = buffer.getSample (ch, i);
                if (! std::isfinite (v))
                    ++outcome.nonFinite;
                else
                    outcome.peak = std::max (outcome.peak, std::abs (v));
                if ((! std::isfinite (v) || std::abs (v) > kOutputBound) && outcome.firstFault.empty())
                    outcome.firstFault = "block " + std::to_string (outcome.blocks) + " sample " + std::to_string (i)
                                         + " value " + std::to_string (v);
            }
        // The flags are OR-accumulated, so a slot counts as visited if it was active after any
        // block of the run.
        for (int slot = 0; slot < twv::RackChain::kNumSlots; ++slot)
            outcome.slotsVisited[static_cast<size_t> (slot)] |= processor.rackChain.isActive (slot);
        // The raw value is clamped into 0..2, so any mode value still indexes the three-element
        // array.
        if (auto* trigger = processor.apvts.getRawParameterValue ("trigger"))
            outcome.triggersVisited[static_cast<size_t> (juce::jlimit (0, 2, static_cast<int> (trigger->load())))] = true;
        if (! std::isfinite (playHead.bpm) || playHead.bpm <= 0.0)
            playHead.bpm = 120.0;  // advance needs a tempo; the broken one lasted one block
        playHead.advance (n);
        clock += n;
        ++outcome.blocks;
        // The pending MIDI-learn values are applied on this same thread, once every 64 blocks.
        if (outcome.blocks % 64 == 0)
            processor.midiLearn.applyPendingValues();  // what the message thread's timer does
    }
    // The play head lives on this stack frame, so it is detached before it goes out of scope.
    processor.setPlayHead (nullptr);
    return outcome;
}

struct StressCase
{
    double sampleRate;
    double seconds;
    unsigned seed;
};

class PluginStress : public twv::test::JuceTest, public ::testing::WithParamInterface<StressCase>
{
};

TEST_P (PluginStress, RandomAutomationStaysFiniteAndBounded)
{
    const auto param = GetParam();
    auto run = std::async (std::launch::async, [param] { return stress (param.sampleRate, param.seconds, param.seed); });
    // After 120 s the run counts as hung. The future from std::async would block in its destructor
    // waiting for the task, which is why the process exits instead of returning.
    if (run.wait_for (std::chrono::seconds (120)) != std::future_status::ready)
    {
        ADD_FAILURE() << "the processor hung";
        std::_Exit (1);  // a hung audio thread cannot be joined
    }
    const auto outcome = run.get();
    // firstFault is streamed as context, so a failure shows where the first bad sample appeared.
    EXPECT_EQ (outcome.nonFinite, 0) << outcome.firstFault;
    EXPECT_LE (outcome.peak, kOutputBound) << outcome.firstFault;
    EXPECT_GT (outcome.blocks, 0);
    for (int slot = 0; slot < twv::RackChain::kNumSlots; ++slot)
        EXPECT_TRUE (outcome.slotsVisited[static_cast<size_t> (slot)]) << twv::RackChain::prefixes()[static_cast<size_t> (slot)];
    for (int mode = 0; mode < 3; ++mode)
        EXPECT_TRUE (outcome.triggersVisited[static_cast<size_t> (mode)]) << "trigger " << mode;
}

// At 96 kHz the run is half as long: 96000 × 30 = 2,880,000 samples, the same as 48 kHz for 60 s.
INSTANTIATE_TEST_SUITE_P (Hosts, PluginStress,
                          ::testing::Values (StressCase { 44100.0, 60.0, 1u }, StressCase { 48000.0, 60.0, 2u },
                                             StressCase { 96000.0, 30.0, 3u }, StressCase { 22050.0, 60.0, 4u }));
} // namespace
