/*
 * Checks that the processor's block callback makes no heap allocation across parameter setups, bus
 * layouts, block sizes, MIDI and transport states. The first test proves the counter registers an
 * ordinary allocation, so a zero total in the second one means something. Each case sets up a
 * fresh processor, learns a controller onto trigSens and prepares it, then builds every block and
 * MIDI buffer beforehand, so that processBlock is the only code inside a counted AllocationScope.
 */
#include "CallbackHarness.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct CallbackRealtime : twv::test::CallbackFixture
{
};

TEST_F (CallbackRealtime, CounterSeesAllocations)
{
    if (! TWV_TEST_COUNTS_ALLOCATIONS)
        GTEST_SKIP() << "allocations are not counted under a sanitizer";
    const twv::test::AllocationScope scope;
    // Sixteen floats need heap storage; if the scope saw nothing here, a zero from the callback
    // test would prove nothing.
    std::vector<float> grown (16);
    EXPECT_GT (scope.count(), 0);
}

TEST_F (CallbackRealtime, ProcessBlockNeverAllocates)
{
    using Set = juce::AudioChannelSet;
    // Parameters are plain values passed to setPlain; the sidechain flag picks both the bus layout
    // and four-channel blocks instead of two.
    struct Case { const char* name; std::vector<std::pair<const char*, float>> parameters; bool sidechain; };
    const Case cases[] = {
        { "defaults", {}, false },
        { "transient trigger", { { "trigger", 1.0f }, { "trigSens", 100.0f } }, false },
        { "MIDI trigger", { { "trigger", 2.0f } }, false },
        { "buffer, delay and reverb paths", { { "bufOn", 1.0f }, { "rdlyOn", 1.0f }, { "rvbOn", 1.0f }, { "tail", 100.0f } }, false },
        { "delay path alone, free time", { { "bufOn", 0.0f }, { "rdlyOn", 1.0f }, { "rdlySync", 0.0f }, { "rdlyTime", 40.0f } }, false },
        { "reverb path alone", { { "bufOn", 0.0f }, { "rvbOn", 1.0f } }, false },
        { "freeze", { { "freeze", 1.0f } }, false },
        { "locked latency, short windows", { { "align", 1.0f }, { "lengthSync", 0.0f }, { "lengthMs", 5.0f } }, false },
        { "rack bypassed, half mix", { { "rackBypass", 1.0f }, { "mix", 50.0f } }, false },
        { "sidechain capture", { { "captureSidechain", 1.0f }, { "trigger", 1.0f } }, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        OSTidewendAudioProcessor p;
        ASSERT_TRUE (p.setBusesLayout (twv::test::layoutWith (Set::stereo(), c.sidechain ? Set::stereo() : Set::disabled())));
        for (const auto& [id, value] : c.parameters)
            EXPECT_TRUE (twv::test::setPlain (p, id, value)) << id;
        // A learn driven by CC 7 on channel 1 and completed onto trigSens, so the CC 7 event added
        // to each block below passes through a mapped parameter.
        p.midiLearn.startLearn();
        p.midiLearn.processMidi ([] { juce::MidiBuffer m; m.addEvent (juce::MidiMessage::controllerEvent (1, 7, 1), 0); return m; }());
        p.midiLearn.timerCallback();
        p.midiLearn.completeLearn ("trigSens");

        twv::test::FakePlayHead transport;
        p.setPlayHead (&transport);
        p.prepareToPlay (48000.0, 512);

        // Blocks built beforehand: some longer than the prepared size, one empty, with notes and
        // a mapped controller.
        const int sizes[] = { 512, 1300, 0, 77, 512, 2048, 512, 512 };
        std::vector<juce::AudioBuffer<float>> blocks;
        std::vector<juce::MidiBuffer> midi;
        int start = 0;
        for (int n : sizes)
        {
            blocks.push_back (twv::test::signalBlock (c.sidechain ? 4 : 2, start, n));
            juce::MidiBuffer m;
            // Up to 70 note-ons per block at (k * 37) % n; for n = 77, k = 3 lands on sample 34.
            // The n > 0 check keeps the empty block free of events and of a modulo by zero.
            for (int k = 0; k < 70 && n > 0; ++k)
                m.addEvent (juce::MidiMessage::noteOn (1, 60, 0.9f), (k * 37) % n);
            if (n > 0)
                m.addEvent (juce::MidiMessage::controllerEvent (1, 7, 90), n - 1);
            midi.push_back (m);
            start += n;
        }

        // Host sync: stopped, started at an odd beat, playing on, then a jump.
        const std::optional<double> beats[] = { 0.0, 0.3, 0.35, 0.4, 7.0, 7.1, std::nullopt, 9.0 };
        // Indexed by block, like sizes: all three arrays need the same eight entries. Block 6 is
        // stopped and reports no beat position.
        const bool playing[] = { false, true, true, true, true, true, false, true };

        long total = 0;
        for (size_t b = 0; b < blocks.size(); ++b)
        {
            transport.set (playing[b], beats[b]);
            // Made after transport.set, so only processBlock falls inside the counted span.
            const twv::test::AllocationScope scope;
            p.processBlock (blocks[b], midi[b]);
            total += scope.count();
        }
        EXPECT_EQ (total, 0);
        // Runs after the measured blocks, outside any scope.
        p.midiLearn.timerCallback();
    }
}
} // namespace
