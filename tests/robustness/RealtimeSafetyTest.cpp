// The audio callback must never touch the heap or wait on another thread. The heap calls (allocations
// and releases) the audio thread makes are counted only around processBlock.

#include "PluginRig.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <vector>

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr int kBlock = 512;
// Each configuration processes 72 blocks. The heap calls of the first 8 are dropped, so the
// processor may still allocate while it settles into its first blocks.
constexpr int kWarmUpBlocks = 8;
constexpr int kCountedBlocks = 64;

using Setup = std::function<void (OSTidewendAudioProcessor&)>;

// What happens between two blocks, outside the counted region.
using BetweenBlocks = std::function<void (OSTidewendAudioProcessor&, robust::ScriptedPlayHead&, int block)>;

// One scenario: a name for trace messages, parameter setup done before prepareToPlay, an optional
// hook run before each block, whether to send notes, and a slot checked for activity at the end.
struct Config
{
    std::string name;
    Setup setup;
    BetweenBlocks between;
    bool midiNotes = false;
    int expectActiveSlot = -1;  // a slot that must be running, or -1
};

class RealtimeSafety : public twv::test::JuceTest
{
protected:
    // Runs the configuration and returns the heap calls made inside processBlock after warm-up.
    long run (const Config& config)
    {
        // Each configuration gets a fresh processor, so no state carries over from the one before.
        OSTidewendAudioProcessor processor;
        robust::enableSidechain (processor);
        robust::ScriptedPlayHead playHead;
        playHead.sampleRate = kSampleRate;
        processor.setPlayHead (&playHead);
        // Setup runs before prepareToPlay, so its parameter values are in place when the processor
        // prepares.
        if (config.setup)
            config.setup (processor);
        processor.prepareToPlay (kSampleRate, kBlock);

        const int channels = std::max (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
        // Four channels here means two stereo buses, main plus sidechain.
        EXPECT_EQ (channels, 4) << "the sidechain should be enabled";
        juce::AudioBuffer<float> buffer (channels, kBlock);
        juce::MidiBuffer midi;
        // Room is reserved up front, so the few events added each block fit in storage that
        // already exists.
        midi.ensureSize (4096);
        long long clock = 0;
        long calls = 0;

        for (int block = 0; block < kWarmUpBlocks + kCountedBlocks; ++block)
        {
            // The hook runs outside the counted scope, so anything it does to the heap is not
            // counted.
            if (config.between)
                config.between (processor, playHead, block);
            robust::fillSignal (buffer, clock, kSampleRate);
            midi.clear();
            if (config.midiNotes)
            {
                // The positions wrap at the block length. Block 5 puts the note-on at 185 and the
                // note-off at 385; block 10 puts them at 370 and 58, so the off comes first in the
                // buffer.
                midi.addEvent (juce::MidiMessage::noteOn (1, 60 + block % 12, 0.8f), (block * 37) % kBlock);
                midi.addEvent (juce::MidiMessage::noteOff (1, 60 + block % 12), (block * 37 + 200) % kBlock);
            }
            // Controller 20 arrives at sample 5 of every block, with a value that follows the
            // block index modulo 128.
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, block % 128), 5);

            long made = 0;
            {
                // The scope is closed right after processBlock, so the count covers that call
                // alone. heapCalls is read while the scope is still alive.
                const twv::test::AllocationScope region;
                processor.processBlock (buffer, midi);
                made = region.heapCalls();
            }
            // Calls from the warm-up blocks are dropped, and only the later blocks add to the
            // result.
            if (block >= kWarmUpBlocks)
                calls += made;
            // The play head moves only while playing, so with the defaults its position stays at
            // zero.
            playHead.advance (kBlock);
        }

        // The slot check only shows that the setup took effect. It does not affect the returned
        // count.
        if (config.expectActiveSlot >= 0)
        {
            EXPECT_TRUE (processor.rackChain.isActive (config.expectActiveSlot))
                << twv::RackChain::prefixes()[static_cast<size_t> (config.expectActiveSlot)];
        }
        // The play head lives on this stack frame, so it is detached before it goes out of scope.
        processor.setPlayHead (nullptr);
        return calls;
    }
};

std::vector<Config> configurations()
{
    std::vector<Config> configs;
    // The fields are given in order: name, setup, between, midiNotes, expectActiveSlot.
    configs.push_back ({ "defaults", {}, {}, false, -1 });
    configs.push_back ({ "buffer only", [] (auto& p) { robust::setPlain (p, "bufOn", 1.0f); }, {}, false, -1 });
    configs.push_back ({ "reverse delay",
                         [] (auto& p) {
                             robust::setPlain (p, "bufOn", 0.0f);
                             robust::setPlain (p, "rdlyOn", 1.0f);
                         },
                         {}, false, -1 });
    configs.push_back ({ "reverse reverb",
                         [] (auto& p) {
                             robust::setPlain (p, "bufOn", 0.0f);
                             robust::setPlain (p, "rvbOn", 1.0f);
                         },
                         {}, false, -1 });

    // Each rack slot gets its own configuration, and each one expects its slot to be active after
    // the run.
    for (int slot = 0; slot < twv::RackChain::kNumSlots; ++slot)
        configs.push_back ({ std::string ("rack ") + twv::RackChain::prefixes()[static_cast<size_t> (slot)],
                             [slot] (auto& p) { robust::activateSlot (p, slot); }, {}, false, slot });

    configs.push_back ({ "everything",
                         [] (auto& p) {
                             robust::setPlain (p, "rdlyOn", 1.0f);
                             robust::setPlain (p, "rvbOn", 1.0f);
                             // With every slot turned on, only the last slot is checked for
                             // activity.
                             for (int slot = 0; slot < twv::RackChain::kNumSlots; ++slot)
                                 robust::activateSlot (p, slot);
                         },
                         {}, false, twv::RackChain::kNumSlots - 1 });

    // Each of the three trigger modes runs with the reverse delay on and MIDI notes sent.
    for (int mode = 0; mode < 3; ++mode)
        configs.push_back ({ "trigger " + std::to_string (mode),
                             [mode] (auto& p) {
                                 robust::setPlain (p, "trigger", static_cast<float> (mode));
                                 robust::setPlain (p, "rdlyOn", 1.0f);
                             },
                             {}, true, -1 });

    // Freeze is engaged before block 4, which is a warm-up block, and released before block 30,
    // which is counted. So the release path must not touch the heap.
    configs.push_back ({ "freeze", [] (auto& p) { robust::setPlain (p, "rvbOn", 1.0f); },
                         [] (auto& p, auto&, int block) {
                             if (block == 4 || block == 30)
                                 robust::setPlain (p, "freeze", block == 4 ? 1.0f : 0.0f);
                         },
                         false, -1 });

    configs.push_back ({ "host sync with transport changes",
                         [] (auto& p) {
                             robust::setPlain (p, "hostSync", 1.0f);
                             robust::setPlain (p, "rdlyOn", 1.0f);
                             robust::setPlain (p, "align", 1.0f);
                         },
                         [] (auto&, robust::ScriptedPlayHead& head, int block) {
                             // The pattern repeats every 16 blocks, four and a half times over the
                             // 72 blocks. The tempo starts at 120, drops to 87 at block 12, then
                             // flips between 140 and 87 on each later pass.
                             switch (block % 16)
                             {
                                 case 2: head.playing = true; break;                  // start
                                 case 7: head.ppq += 13.37; break;                    // jump forwards
                                 // The jump back is clamped so the position never goes below zero.
                                 case 9: head.ppq = std::max (0.0, head.ppq - 5.0); break;  // jump back
                                 case 11: head.playing = false; break;                // stop
                                 case 12: head.bpm = head.bpm > 100.0 ? 87.0 : 140.0; break;
                                 case 13: head.present = false; break;                // a host without a position
                                 case 14: head.present = true; break;
                                 default: break;
                             }
                         },
                         false, -1 });

    // Several parameters change between every pair of blocks, on periods of 2, 3, 4, 7 and 10
    // blocks, so their combinations keep shifting.
    configs.push_back ({ "parameters moving every block",
                         [] (auto& p) {
                             robust::setPlain (p, "rdlyOn", 1.0f);
                             robust::setPlain (p, "rvbOn", 1.0f);
                             robust::activateSlot (p, 20);
                         },
                         [] (auto& p, auto&, int block) {
                             // The phase steps through 0.0 to 0.9 and repeats every ten blocks.
                             const float phase = static_cast<float> (block % 10) / 10.0f;
                             robust::setNormalised (p, "lengthMs", phase);
                             robust::setNormalised (p, "lengthSync", block % 2 == 0 ? 0.0f : 1.0f);
                             robust::setNormalised (p, "rdlyTime", 1.0f - phase);
                             robust::setNormalised (p, "mix", phase);
                             robust::setNormalised (p, "reverbMix", phase);
                             robust::setNormalised (p, "align", block % 3 == 0 ? 1.0f : 0.0f);
                             robust::setNormalised (p, "limiterMix", block % 4 == 0 ? 1.0f : 0.0f);
                             robust::setNormalised (p, "rackBypass", block % 7 == 0 ? 1.0f : 0.0f);
                         },
                         false, -1 });
    return configs;
}
} // namespace

TEST_F (RealtimeSafety, ProcessBlockNeverTouchesTheHeap)
{
#if ! TWV_TEST_COUNTS_ALLOCATIONS
    GTEST_SKIP() << "the sanitizer owns the allocator";
#endif
    for (const auto& config : configurations())
    {
        SCOPED_TRACE (config.name);
        // Each configuration is judged on its own, and SCOPED_TRACE names the one that failed.
        EXPECT_EQ (run (config), 0) << config.name;
    }
}

// The counter itself works: an allocation inside the region is seen.
TEST_F (RealtimeSafety, CounterSeesAnAllocation)
{
#if ! TWV_TEST_COUNTS_ALLOCATIONS
    GTEST_SKIP() << "the sanitizer owns the allocator";
#endif
    long made = 0;
    {
        const twv::test::AllocationScope region;
        // The volatile pointer keeps the new and delete pair from being removed by optimisation.
        auto* volatile p = new int (3);
        delete p;
        made = region.heapCalls();
    }
    // Only a non-zero count is required, because how many layers count a single new depends on the
    // platform.
    EXPECT_GT (made, 0);
}

// The audio thread keeps going while another thread works the message-thread side hard: MIDI
// mappings, state saves and restores. A callback that waited on their locks would stall here.
TEST_F (RealtimeSafety, AudioThreadNeverWaitsForTheMessageSide)
{
    OSTidewendAudioProcessor processor;
    robust::enableSidechain (processor);
    robust::setPlain (processor, "rdlyOn", 1.0f);
    robust::activateSlot (processor, twv::RackChain::kTapesimSlot);
    processor.prepareToPlay (kSampleRate, kBlock);

    juce::MemoryBlock saved;
    // The state is captured once before the audio thread starts. Every round below restores this
    // same snapshot.
    processor.getStateInformation (saved);

    std::atomic<bool> stop { false };
    std::atomic<long> blocks { 0 };
    // The audio loop runs on its own thread and shares the processor by reference with this
    // thread.
    auto audio = std::async (std::launch::async, [&] {
        const int channels = std::max (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
        juce::AudioBuffer<float> buffer (channels, kBlock);
        juce::MidiBuffer midi;
        long long clock = 0;
        while (! stop.load())
        {
            robust::fillSignal (buffer, clock, kSampleRate);
            midi.clear();
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, static_cast<int> (clock / kBlock % 128)), 0);
            processor.processBlock (buffer, midi);
            // The running block count is read from this test's main thread.
            blocks.fetch_add (1);
        }
    });

    // The message side: mapping changes, state saves and restores, for a while.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds (600);
    int rounds = 0;
    while (std::chrono::steady_clock::now() < until)
    {
        // Each round adds a learned mapping for "mix", saves state, restores the snapshot, removes
        // the mapping, and saves the mappings.
        processor.midiLearn.startLearn();
        processor.midiLearn.completeLearn ("mix");
        juce::MemoryBlock chunk;
        processor.getStateInformation (chunk);
        processor.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
        processor.midiLearn.removeMapping ("mix");
        processor.midiLearn.saveToState();
        ++rounds;
    }
    // The count is read before stop is set, so it holds only the blocks processed while the
    // message side was busy.
    const long blocksWhileBusy = blocks.load();
    stop.store (true);
    // ASSERT ends the test here if the thread did not finish. Otherwise the future's destructor
    // would wait for it without limit.
    ASSERT_EQ (audio.wait_for (std::chrono::seconds (10)), std::future_status::ready) << "the audio thread hung";
    // At 48 kHz, 600 ms is 28,800 samples, and 28,800 / 512 = 56.25 blocks.
    EXPECT_GT (rounds, 0);
    // 600 ms hold 56 blocks of real time; the callback must keep up at least that well.
    EXPECT_GT (blocksWhileBusy, 56);
}
