/*
 * Tests the processor's MIDI learn manager, calling its message-thread side by hand instead of
 * through a running timer. startLearn puts it in the listening state. processMidi then captures
 * the first controller, and the next timerCallback reports the capture through onStateChange,
 * where completeLearn maps it to a parameter. Once a mapping exists, processMidi queues that
 * controller's values and only timerCallback applies them to the parameter. The mappings are
 * mirrored into the MIDI_MAPPINGS child of the processor's parameter state, which saveToState and
 * restoreFromState write and read.
 */
#include "CallbackHarness.h"

#include <gtest/gtest.h>

namespace
{
using State = MidiLearnManager::State;

// Builds a buffer with one controller event per {channel, number, value} triple, at sample
// positions 0, 1, 2 and so on, so the manager sees them in list order.
juce::MidiBuffer controllers (std::initializer_list<std::array<int, 3>> messages) // channel, number, value
{
    juce::MidiBuffer midi;
    int position = 0;
    for (const auto& m : messages)
        midi.addEvent (juce::MidiMessage::controllerEvent (m[0], m[1], m[2]), position++);
    return midi;
}

struct MidiLearn : twv::test::CallbackFixture
{
    // Every test works on the processor's own manager, so the mappings it learns are the ones the
    // audio callback and the stored state use.
    MidiLearnManager& learn = processor.midiLearn;

    // The editor's part: completes a capture for `target` as soon as the timer reports it.
    void learnFor (const juce::String& target, int channel, int cc)
    {
        // The editor's callback captures `target` by value and is cleared again below, so a later
        // state change in the same test does not complete a second learn.
        learn.onStateChange = [this, target] {
            if (learn.state == MidiLearnManager::captured)
                learn.completeLearn (target);
        };
        learn.startLearn();
        // The value 1 is irrelevant here: a capture records only the channel and the number.
        learn.processMidi (controllers ({ { channel, cc, 1 } }));
        learn.timerCallback();
        learn.onStateChange = nullptr;
    }

    // Sends one controller value and lets the timer apply it.
    void send (int channel, int cc, int value)
    {
        learn.processMidi (controllers ({ { channel, cc, value } }));
        learn.timerCallback();
    }

    // Returns false on a miss and then leaves `cc` and `channel` untouched (see
    // ForgettingMappings).
    bool mapping (const juce::String& id, int& cc, int& channel) const { return learn.getMappingFor (id, cc, channel); }

    juce::ValueTree storedMappings() const { return processor.apvts.state.getChildWithName ("MIDI_MAPPINGS"); }
};

TEST_F (MidiLearn, LearnCapturesTheFirstControllerAndMapsIt)
{
    set ("mix", 50.0f);
    std::vector<int> seen;
    // The callback records every state change, including the one startLearn itself causes, and
    // completes the learn as the editor would.
    learn.onStateChange = [&] {
        seen.push_back (learn.state);
        if (learn.state == MidiLearnManager::captured)
            learn.completeLearn ("mix");
    };
    learn.startLearn();
    EXPECT_EQ (learn.state, MidiLearnManager::listening);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (2, 60, 0.8f), 0);
    midi.addEvent (juce::MidiMessage::pitchWheel (2, 9000), 1);
    // The note-on and the pitch wheel are skipped; this is the first controller, so channel 2,
    // number 20 is what gets captured, and the later controllers 21 and 22 do not replace it.
    midi.addEvent (juce::MidiMessage::controllerEvent (2, 20, 127), 2);
    midi.addEvent (juce::MidiMessage::controllerEvent (3, 21, 127), 3);
    learn.processMidi (midi);
    learn.processMidi (controllers ({ { 4, 22, 0 } })); // the first capture waits for the timer
    EXPECT_EQ (learn.state, MidiLearnManager::listening);

    learn.timerCallback();
    // The capture reaches onStateChange only inside timerCallback, and completeLearn inside that
    // callback moves the state straight on to learned.
    EXPECT_EQ (seen, (std::vector<int> { State::listening, State::captured, State::learned }));
    EXPECT_EQ (learn.learnedCC, 20);
    EXPECT_EQ (learn.learnedChannel, 2);
    EXPECT_EQ (learn.learnedParamID, "mix");
    EXPECT_FLOAT_EQ (raw ("mix"), 50.0f); // nothing moved while listening

    int cc = -1, channel = -1;
    ASSERT_TRUE (mapping ("mix", cc, channel));
    EXPECT_EQ (cc, 20);
    EXPECT_EQ (channel, 2);
    const auto stored = storedMappings();
    ASSERT_EQ (stored.getNumChildren(), 1);
    EXPECT_EQ (stored.getChild (0).getType().toString(), "MAP");
    EXPECT_EQ (static_cast<int> (stored.getChild (0)["cc"]), 20);
    EXPECT_EQ (static_cast<int> (stored.getChild (0)["ch"]), 2);
    EXPECT_EQ (stored.getChild (0)["param"].toString(), "mix");
}

TEST_F (MidiLearn, ControllerValuesSpanTheRange)
{
    learnFor ("mix", 1, 7);
    learnFor ("trigger", 1, 8);
    // Values are scaled over the parameter's range: 64 on "mix" (0 to 100) gives 64 / 127 * 100 =
    // 50.39. On "trigger" (0 to 2) the same 64 gives exactly 1.0 rather than 1.008, which is
    // outside the 0.006 tolerance, so that parameter lands on whole steps.
    struct Case { int cc, value; const char* id; float expected; };
    const Case cases[] = {
        { 7, 127, "mix", 100.0f }, { 7, 0, "mix", 0.0f }, { 7, 64, "mix", 50.39f },
        { 8, 127, "trigger", 2.0f }, { 8, 0, "trigger", 0.0f }, { 8, 64, "trigger", 1.0f },
    };
    for (const auto& c : cases)
    {
        send (1, c.cc, c.value);
        EXPECT_NEAR (raw (c.id), c.expected, 0.006f) << c.id << " " << c.value;
    }
}

TEST_F (MidiLearn, OnlyTheMappedChannelAndNumberMove)
{
    learnFor ("mix", 3, 7);
    struct Case { int channel, cc; bool moves; };
    // A value moves the parameter only when both the channel and the controller number match the
    // learned pair.
    const Case cases[] = { { 3, 7, true }, { 4, 7, false }, { 3, 8, false }, { 1, 7, false }, { 16, 7, false } };
    for (const auto& c : cases)
    {
        set ("mix", 50.0f);
        send (c.channel, c.cc, 127);
        EXPECT_FLOAT_EQ (raw ("mix"), c.moves ? 100.0f : 50.0f) << "channel " << c.channel << " cc " << c.cc;
    }
}

// While listening, even an already mapped controller is only captured: the parameter stays put,
// and cancel leaves the earlier mapping in force.
TEST_F (MidiLearn, ListeningCapturesAMappedControllerWithoutMovingIt)
{
    learnFor ("mix", 1, 7);
    set ("mix", 50.0f);
    learn.startLearn();
    learn.processMidi (controllers ({ { 1, 7, 127 } }));
    learn.timerCallback();
    EXPECT_EQ (learn.state, MidiLearnManager::captured);
    EXPECT_EQ (learn.learnedCC, 7);
    EXPECT_FLOAT_EQ (raw ("mix"), 50.0f);
    learn.cancel();
    EXPECT_EQ (learn.state, MidiLearnManager::idle);
    send (1, 7, 127); // the old mapping still works
    EXPECT_FLOAT_EQ (raw ("mix"), 100.0f);
}

// A controller pair maps to one parameter and a parameter holds one pair, so learning either side
// again drops the older mapping, both in the manager and in the stored tree.
TEST_F (MidiLearn, RemappingKeepsPairsAndParametersUnique)
{
    int cc = -1, channel = -1;
    learnFor ("mix", 1, 20);
    learnFor ("output", 1, 20); // the controller moves to "output"
    EXPECT_FALSE (mapping ("mix", cc, channel));
    ASSERT_TRUE (mapping ("output", cc, channel));
    EXPECT_EQ (cc, 20);

    learnFor ("output", 1, 21); // a second controller replaces the first
    ASSERT_TRUE (mapping ("output", cc, channel));
    EXPECT_EQ (cc, 21);
    EXPECT_EQ (learn.getMappings().size(), 1u);

    set ("output", 0.0f);
    set ("mix", 50.0f);
    send (1, 20, 127);
    EXPECT_FLOAT_EQ (raw ("output"), 0.0f);
    EXPECT_FLOAT_EQ (raw ("mix"), 50.0f);
    send (1, 21, 127);
    // "output" tops out at 24.0 in panel units, so value 127 lands there.
    EXPECT_FLOAT_EQ (raw ("output"), 24.0f);
    EXPECT_EQ (storedMappings().getNumChildren(), 1);
}

TEST_F (MidiLearn, CompleteLearnNeedsACapture)
{
    struct Case { const char* name; bool capture; juce::String id; };
    // completeLearn adds nothing unless a capture is pending and the target id is not empty. Each
    // case starts from cleared mappings and ends with cancel, so no case leaks into the next.
    const Case cases[] = { { "idle", false, "mix" }, { "listening", false, "mix" }, { "empty id", true, "" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        learn.clearAllMappings();
        if (juce::String (c.name) == "listening")
            learn.startLearn();
        if (c.capture)
        {
            learn.startLearn();
            learn.processMidi (controllers ({ { 1, 9, 1 } }));
            learn.timerCallback();
        }
        learn.completeLearn (c.id);
        EXPECT_TRUE (learn.getMappings().empty());
        EXPECT_NE (learn.state, MidiLearnManager::learned);
        learn.cancel();
    }
}

TEST_F (MidiLearn, ForgettingMappings)
{
    learnFor ("mix", 1, 7);
    learnFor ("output", 2, 7);
    learnFor ("tail", 3, 7);
    int cc = -1, channel = -1;

    // An unknown id is ignored: the size stays at three.
    learn.removeMapping ("nothing"); // no such mapping: nothing changes
    EXPECT_EQ (learn.getMappings().size(), 3u);

    learn.removeMapping ("output");
    EXPECT_FALSE (mapping ("output", cc, channel));
    EXPECT_EQ (cc, -1); // a miss leaves the outputs alone
    EXPECT_EQ (storedMappings().getNumChildren(), 2);
    set ("output", 0.0f);
    send (2, 7, 127);
    EXPECT_FLOAT_EQ (raw ("output"), 0.0f);

    // Clearing keeps an empty MIDI_MAPPINGS child in the state rather than removing it, and an
    // unmapped controller then moves nothing.
    learn.clearAllMappings();
    EXPECT_TRUE (learn.getMappings().empty());
    const auto stored = storedMappings();
    ASSERT_TRUE (stored.isValid());
    EXPECT_EQ (stored.getNumChildren(), 0);
    EXPECT_EQ (processor.apvts.state.getNumChildren() > 0, true);
    set ("mix", 50.0f);
    send (1, 7, 127);
    EXPECT_FLOAT_EQ (raw ("mix"), 50.0f);
}

// Between two ticks the queue keeps at most 511 values, across separate processMidi calls, and
// drops whatever arrives after it is full. In case one, 510 zeros and one 127 fit exactly, and the
// last value applied wins, giving 100. In case two, 511 zeros fill the queue, so the 89 maxima are
// lost and the value ends at 0. In case three, only the first 511 of 2000 zeros are kept.
TEST_F (MidiLearn, FifoHoldsAtMost511ValuesBetweenTicks)
{
    learnFor ("mix", 1, 7);
    struct Case { const char* name; int zeros, maxima; float expected; };
    const Case cases[] = {
        { "510 values then the last", 510, 1, 100.0f },
        { "511 values fill it, the rest is dropped", 511, 89, 0.0f },
        { "far more than fits", 2000, 10, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        set ("mix", 50.0f);
        juce::MidiBuffer midi;
        for (int i = 0; i < c.zeros; ++i)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 0), i);
        learn.processMidi (midi);
        juce::MidiBuffer more;
        for (int i = 0; i < c.maxima; ++i)
            more.addEvent (juce::MidiMessage::controllerEvent (1, 7, 127), i);
        learn.processMidi (more);
        learn.timerCallback();
        EXPECT_FLOAT_EQ (raw ("mix"), c.expected);
        // The next tick finds the queue empty and room again.
        set ("mix", 50.0f);
        // A tick with an empty queue changes nothing, and the queue takes values again afterwards.
        learn.timerCallback();
        EXPECT_FLOAT_EQ (raw ("mix"), 50.0f);
        send (1, 7, 127);
        EXPECT_FLOAT_EQ (raw ("mix"), 100.0f);
    }
}

TEST_F (MidiLearn, AudioCallbackFeedsTheManager)
{
    learnFor ("mix", 5, 74);
    set ("mix", 50.0f);
    // The processor is prepared without a play head; the block still passes its MIDI to the
    // manager.
    prepare (48000.0, 256, false);
    auto block = twv::test::signalBlock (2, 0, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (5, 74, 0), 100);
    processor.processBlock (block, midi);
    EXPECT_EQ (midi.getNumEvents(), 1); // the host's MIDI is left alone
    EXPECT_FLOAT_EQ (raw ("mix"), 50.0f); // parameters move on the message thread only
    learn.timerCallback();
    EXPECT_FLOAT_EQ (raw ("mix"), 0.0f);
}

// Mappings are written into the state by hand, with channel 0, controller 200 and an unknown
// parameter id among them, to show that restoreFromState keeps every entry as read.
TEST_F (MidiLearn, OutOfRangeMappingsSurviveButDoNothing)
{
    auto& root = processor.apvts.state;
    root.removeChild (root.getChildWithName ("MIDI_MAPPINGS"), nullptr);
    juce::ValueTree list ("MIDI_MAPPINGS");
    for (auto [cc, ch, param] : { std::tuple { 7, 0, "mix" }, { 200, 1, "mix" }, { 7, 1, "noSuchParameter" },
                                  { 9, 1, "output" } })
    {
        juce::ValueTree map ("MAP");
        map.setProperty ("cc", cc, nullptr).setProperty ("ch", ch, nullptr).setProperty ("param", param, nullptr);
        list.appendChild (map, nullptr);
    }
    root.appendChild (list, nullptr);
    learn.restoreFromState();
    EXPECT_EQ (learn.getMappings().size(), 4u);

    set ("mix", 50.0f);
    set ("output", 0.0f);
    // Channel 1, controller 7 is mapped only to "noSuchParameter", and channel 16 has no mapping,
    // so "mix" stays at 50 and only the controller 9 mapping moves "output".
    learn.processMidi (controllers ({ { 1, 7, 127 }, { 16, 7, 127 }, { 1, 9, 127 } }));
    learn.timerCallback();
    EXPECT_FLOAT_EQ (raw ("mix"), 50.0f);
    EXPECT_FLOAT_EQ (raw ("output"), 24.0f);

    // saveToState writes all four entries back in their order, so child 1 still holds controller
    // 200.
    learn.saveToState();
    EXPECT_EQ (storedMappings().getNumChildren(), 4);
    EXPECT_EQ (static_cast<int> (storedMappings().getChild (1)["cc"]), 200);
}
} // namespace
