/*
 * Drives the processor's audio callback and checks what comes out of it: how the transport places
 * the window grid, the tempo the editor reads, when the engine stops, that block size leaves the
 * output unchanged, MIDI triggering per chunk, sidechain capture, the dry path's gains, non-finite
 * samples, host bypass, frozen factory presets and the timeline ring. Tests built on
 * CallbackFixture reuse its processor and play head across the cases of a table: each case sets
 * its parameters again and calls prepare before running blocks. Tests that need their own bus
 * layout or a clean start build a fresh OSTidewendAudioProcessor and call setBusesLayout, setPlain
 * and prepareToPlay themselves.
 */
#include "CallbackHarness.h"

#include "plugin/presets/FactoryPresetData.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
using twv::test::CallbackFixture;
using twv::test::signalBlock;

constexpr double kRate = 48000.0;
// The plain value of lengthDiv that the transport test treats as one beat.
constexpr float kOneBeat = 16.0f; // "1/4"

struct Callback : CallbackFixture
{
};

// One transport report and the samples of the block it comes with.
struct Step
{
    // With hasPosition false the play head's info is reset, so the host reports no position at
    // all; a ppq of nullopt is a position without a beat count.
    bool hasPosition, playing;
    std::optional<double> ppq;
    // Zero samples give an empty block, which can move windowPosition only through the transport.
    int samples;
};

struct TransportCase
{
    const char* name;
    bool hostSync, lengthSync;
    std::vector<Step> steps;
    int expectedPosition; // -1: the last (empty) block leaves windowPosition where it was
};

TEST_F (Callback, TransportAlignsTheWindowGrid)
{
    // 120 bpm at 48 kHz: one beat is 24000 samples.
    const TransportCase cases[] = {
        { "start at beat 0.25", true, true, { { true, true, 0.25, 0 } }, 6000 },
        { "start on a beat", true, true, { { true, true, 3.0, 0 } }, 0 },
        { "start a hair before a beat", true, true, { { true, true, 3.0 - 1e-10, 0 } }, 0 },
        { "start 0.0001 beat before a beat", true, true, { { true, true, 2.9999, 0 } }, 23998 },
        { "negative beat counts as 0", true, true, { { true, true, -0.25, 0 } }, 0 },
        { "jump of 0.002 beat snaps", true, true, { { true, true, 8.0, 0 }, { true, true, 8.002, 0 } }, 48 },
        { "jump of 0.0005 beat does not", true, true, { { true, true, 8.0, 0 }, { true, true, 8.0005, 0 } }, -1 },
        { "steady play does not snap", true, true, { { true, true, 8.0, 480 }, { true, true, 8.02, 0 } }, -1 },
        { "backwards jump snaps", true, true, { { true, true, 8.5, 480 }, { true, true, 4.25, 0 } }, 6000 },
        { "stopped host, no snap", true, true, { { true, false, 0.25, 100 }, { true, false, 0.5, 0 } }, -1 },
        { "no position, no snap", true, true, { { false, false, {}, 100 }, { false, false, {}, 0 } }, -1 },
        { "playing without a beat position", true, true, { { true, false, 0.0, 100 }, { true, true, {}, 0 } }, -1 },
        { "length sync off snaps to a whole window", true, false, { { true, false, 0.0, 100 }, { true, true, 0.25, 0 } }, 0 },
        { "host sync off moves the position", false, true, { { true, false, 0.0, 100 }, { true, true, 0.25, 0 } }, 6000 },
        { "host sync off, start on a beat", false, true, { { true, false, 0.0, 100 }, { true, true, 1.0, 0 } }, 0 },
        { "host sync off, no start while playing", false, true, { { true, true, 0.0, 100 }, { true, true, 0.75, 0 } }, -1 },
        { "host sync and length sync off", false, false, { { true, false, 0.0, 100 }, { true, true, 0.25, 0 } }, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Set before prepare, so the window length is taken from these values: with length sync
        // on, one beat of 24000 samples; with it off, 100 ms or 4800 samples.
        set ("hostSync", c.hostSync ? 1.0f : 0.0f);
        set ("lengthSync", c.lengthSync ? 1.0f : 0.0f);
        set ("lengthDiv", kOneBeat);
        set ("lengthMs", 100.0f);
        prepare (kRate, 512);

        int before = processor.reverseEngine.windowPosition;
        for (const auto& step : c.steps)
        {
            if (step.hasPosition)
                head.set (step.playing, step.ppq);
            else
                head.info.reset();
            // Taken just before each step's block, so a case expecting -1 compares against the
            // position before its last, empty block.
            before = processor.reverseEngine.windowPosition;
            auto block = signalBlock (2, 0, step.samples);
            run (block);
        }
        EXPECT_EQ (processor.reverseEngine.windowPosition, c.expectedPosition < 0 ? before : c.expectedPosition);
    }
}

TEST_F (Callback, TempoReachesTheEditor)
{
    // The expected value is 120 whenever no tempo reaches the processor: no play head, no
    // position, or a position without a tempo.
    struct Case { const char* name; bool withHead, hasPosition; std::optional<double> bpm; float expected; };
    const Case cases[] = {
        { "no play head", false, false, 90.0, 120.0f },
        { "no position", true, false, 90.0, 120.0f },
        { "position without tempo", true, true, std::nullopt, 120.0f },
        { "tempo 90", true, true, 90.0, 90.0f },
        { "tempo 174.5", true, true, 174.5, 174.5f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The third argument is the case's withHead flag; the no-play-head case prepares without
        // one.
        prepare (kRate, 256, c.withHead);
        if (c.hasPosition)
            head.set (true, 0.0, c.bpm);
        else
            head.info.reset();
        runEmpty(); // an empty block still reads the transport
        EXPECT_FLOAT_EQ (processor.getCurrentBpm(), c.expected);
    }
}

TEST_F (Callback, EngineStopsOnlyWhenTheSyncedHostStops)
{
    struct Case { const char* name; bool hostSync, hasPosition, playing, stops; };
    const Case cases[] = {
        { "synced host stopped", true, true, false, true },
        { "synced host playing", true, true, true, false },
        { "no position counts as running", true, false, false, false },
        { "host sync off", false, true, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        set ("hostSync", c.hostSync ? 1.0f : 0.0f);
        set ("lengthSync", 0.0f);
        // At 512 samples per block, the 20 blocks below hold 10240 samples, about 42 windows.
        set ("lengthMs", 5.0f); // 240 samples: many windows pass in a few blocks
        prepare (kRate, 512);
        if (c.hasPosition)
            head.set (c.playing, 0.0);
        else
            head.info.reset();
        for (int b = 0; b < 20; ++b)
        {
            auto block = signalBlock (2, b * 512, 512);
            run (block);
            if (c.hasPosition && c.playing)
                head.set (true, (b + 1) * 512 / kRate * 2.0);
        }
        // stopped is read with load, so it is an atomic flag.
        EXPECT_EQ (processor.reverseEngine.stopped.load(), c.stops);
    }
}

using ParameterList = std::vector<std::pair<const char*, float>>;

// Renders `total` samples of the test signal through a fresh processor in blocks of the given
// sizes (repeated), prepared for `prepared` samples.
std::vector<float> render (const ParameterList& parameters, int prepared, const std::vector<int>& sizes, int total)
{
    // A fresh processor per rendering, so no state carries from one block pattern to the next.
    OSTidewendAudioProcessor p;
    for (const auto& [id, value] : parameters)
        EXPECT_TRUE (twv::test::setPlain (p, id, value)) << id;
    p.prepareToPlay (kRate, prepared);
    std::vector<float> out;
    int done = 0;
    for (size_t k = 0; done < total; ++k)
    {
        const int n = std::min (sizes[k % sizes.size()], total - done);
        auto block = signalBlock (2, done, n);
        juce::MidiBuffer midi;
        p.processBlock (block, midi);
        // Output is stored interleaved, left then right for each sample, so the three renderings
        // compare index by index.
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < 2; ++c)
                out.push_back (block.getSample (c, i));
        done += n;
    }
    return out;
}

TEST_F (Callback, BlockSizeDoesNotChangeTheOutput)
{
    struct Case { const char* name; int trigger; bool paths; };
    const Case cases[] = {
        { "grid", 0, false },
        { "transient", 1, false },
        { "grid with delay and reverb", 0, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const ParameterList parameters { { "lengthSync", 0.0f }, { "lengthMs", 20.0f }, { "xfade", 2.0f },
                                         { "mix", 70.0f }, { "trigger", static_cast<float> (c.trigger) },
                                         { "rdlyOn", c.paths ? 1.0f : 0.0f }, { "rvbOn", c.paths ? 1.0f : 0.0f } };
        constexpr int total = 12000;
        // Blocks matching the prepared size serve as the reference; one 12000-sample block, far
        // beyond the prepared 1024, and ragged sizes down to a single sample must match it.
        const auto reference = render (parameters, 1024, { 1024 }, total);
        const auto oneBlock = render (parameters, 1024, { total }, total);
        const auto ragged = render (parameters, 1024, { 37, 1024, 500, 1, 3 }, total);
        ASSERT_EQ (reference.size(), oneBlock.size());
        ASSERT_EQ (reference.size(), ragged.size());
        int mismatchesOne = 0, mismatchesRagged = 0;
        for (size_t i = 0; i < reference.size(); ++i)
        {
            // Counts samples that differ by more than 1e-6, so a failure reports how many samples
            // diverged.
            mismatchesOne += std::abs (reference[i] - oneBlock[i]) > 1e-6f ? 1 : 0;
            mismatchesRagged += std::abs (reference[i] - ragged[i]) > 1e-6f ? 1 : 0;
        }
        EXPECT_EQ (mismatchesOne, 0);
        EXPECT_EQ (mismatchesRagged, 0);
    }
}

// The positions in the last chunk where a window began, as the engine's phase shows them.
std::vector<int> windowStarts (const OSTidewendAudioProcessor& p, int n)
{
    // Reads windowPhase at indices 0 to n - 1; a phase of exactly 0.0f marks the sample where a
    // window began.
    std::vector<int> starts;
    for (int i = 0; i < n; ++i)
        if (p.reverseEngine.windowPhase[static_cast<size_t> (i)] == 0.0f)
            starts.push_back (i);
    return starts;
}

TEST_F (Callback, MidiNotesTriggerWindowsPerChunk)
{
    // Prepared for 4096: an 8192-sample block runs as two chunks, and the second is inspected.
    // Windows are long (1 s) so that only notes begin them; the engine ignores triggers for
    // 60 ms after a window begins.
    constexpr int chunk = 4096;
    // count puts that many identical note-ons at the same sample, to exercise the per-chunk limit.
    struct Note { int sample; int velocity; int count; };
    struct Case { const char* name; std::vector<Note> notes; std::vector<int> starts; };
    // With 63 + 1 notes both positions begin windows; with 64 + 1 the 65th is dropped. At 48 kHz,
    // 60 ms is 2880 samples, and 3500 - 10 = 3490 is past it, so only the note limit can stop the
    // second window. Velocity 0 and a note in the first chunk begin none in the second.
    const Case cases[] = {
        { "note in the second chunk", { { chunk + 100, 100, 1 } }, { 100 } },
        { "note on the chunk's first sample", { { chunk, 100, 1 } }, { 0 } },
        { "note on the last sample of the first chunk", { { chunk - 1, 100, 1 } }, {} },
        { "velocity 0", { { chunk + 100, 0, 1 } }, {} },
        { "64 notes then one more", { { chunk + 10, 100, 63 }, { chunk + 3500, 100, 1 } }, { 10, 3500 } },
        { "the 65th note is ignored", { { chunk + 10, 100, 64 }, { chunk + 3500, 100, 1 } }, { 10 } },
        { "64 in the first chunk do not count against the second",
          { { 5, 100, 64 }, { chunk + 3500, 100, 1 } }, { 3500 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        set ("trigger", 2.0f);
        set ("lengthSync", 0.0f);
        set ("lengthMs", 1000.0f);
        // Prepared without a play head and with the chunk size, so the 8192-sample block below
        // runs as two chunks of 4096.
        prepare (kRate, chunk, false);
        auto warmUp = signalBlock (2, 0, 2 * chunk);
        run (warmUp); // the first window begins at the very first sample; let it pass
        juce::MidiBuffer midi;
        for (const auto& note : c.notes)
            for (int k = 0; k < note.count; ++k)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60, static_cast<juce::uint8> (note.velocity)), note.sample);
        // A controller and a note-off in the second chunk; no case expects a start at 2000 or
        // 2100, so they must not begin windows.
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), chunk + 2000);
        midi.addEvent (juce::MidiMessage::noteOff (1, 60), chunk + 2100);
        auto block = signalBlock (2, 2 * chunk, 2 * chunk);
        run (block, midi);
        EXPECT_EQ (windowStarts (processor, chunk), c.starts);
    }
}

// Peak of the output's channel over its second half, after the engine has played some windows.
float tailPeak (const juce::AudioBuffer<float>& b, int channel)
{
    // For a 4800-sample block this is samples 2400 to 4799.
    const int half = b.getNumSamples() / 2;
    return b.getMagnitude (channel, half, b.getNumSamples() - half);
}

TEST_F (Callback, CaptureSourceFollowsTheSidechainSwitch)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        const char* name;
        Set sidechain;
        bool capture;
        bool signalOnMain;
        bool signalOnSidechain[2];
        bool wetLeft, wetRight;
    };
    const Case cases[] = {
        { "sidechain captured", Set::stereo(), true, false, { true, true }, true, true },
        { "sidechain right only", Set::stereo(), true, false, { false, true }, false, true },
        { "mono sidechain feeds both", Set::mono(), true, false, { true, false }, true, true },
        { "switch off: the input is captured", Set::stereo(), false, true, { false, false }, true, true },
        { "switch off ignores the sidechain", Set::stereo(), false, false, { true, true }, false, false },
        { "switch on ignores the input", Set::stereo(), true, true, { false, false }, false, false },
        { "bus disabled: the input is captured", Set::disabled(), true, true, { false, false }, true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        OSTidewendAudioProcessor p;
        ASSERT_TRUE (p.setBusesLayout (twv::test::layoutWith (Set::stereo(), c.sidechain)));
        // Mix at 100 keeps the dry input out of the output, so a peak above 0.01 comes only from
        // what was captured; 10 ms windows are 480 samples, about ten in the 4800-sample block.
        for (auto [id, value] : { std::pair { "captureSidechain", c.capture ? 1.0f : 0.0f }, { "mix", 100.0f },
                                  { "lengthSync", 0.0f }, { "lengthMs", 10.0f }, { "rackBypass", 1.0f } })
            EXPECT_TRUE (twv::test::setPlain (p, id, value)) << id;
        p.prepareToPlay (kRate, 4800);

        // Two main channels plus the sidechain's: 4 for stereo, 3 for mono, 2 when the bus is
        // disabled.
        const int channels = 2 + c.sidechain.size();
        juce::AudioBuffer<float> block (channels, 4800);
        block.clear();
        for (int i = 0; i < 4800; ++i)
        {
            const auto s = 0.5f * std::sin (0.05f * static_cast<float> (i));
            for (int ch = 0; ch < 2; ++ch)
            {
                if (c.signalOnMain)
                    block.setSample (ch, i, s);
                // Skips sidechain channels the layout does not have; in the mono case only channel
                // 2 gets signal, yet both outputs are expected wet.
                if (c.signalOnSidechain[ch] && 2 + ch < channels)
                    block.setSample (2 + ch, i, s);
            }
        }
        juce::MidiBuffer midi;
        p.processBlock (block, midi);
        EXPECT_EQ (tailPeak (block, 0) > 0.01f, c.wetLeft) << tailPeak (block, 0);
        EXPECT_EQ (tailPeak (block, 1) > 0.01f, c.wetRight) << tailPeak (block, 1);
    }
}

TEST_F (Callback, DryMixIsDelayedInputTimesOutputAndUnitGains)
{
    struct Case { const char* name; bool locked; float outputDb; ostrel::unit::Unit unit; };
    const Case cases[] = {
        { "reference unit", false, 0.0f, ostrel::unit::unitReference },
        { "output -6 dB", false, -6.0f, ostrel::unit::unitReference },
        { "unit 2", false, -3.0f, ostrel::unit::unit2 },
        { "unit 3, locked latency", true, 2.0f, ostrel::unit::unit3 },
        { "output at its lowest", false, -24.0f, ostrel::unit::unit1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        processor.setUnit (c.unit);
        set ("mix", 0.0f);
        set ("output", c.outputDb);
        set ("align", c.locked ? 1.0f : 0.0f);
        set ("lengthSync", 0.0f);
        set ("lengthMs", 5.0f);
        prepare (kRate, 1024, false);
        // Only locked latency reports a delay; otherwise the dry output lines up with the input
        // sample for sample.
        const int delay = processor.getReportedLatency();
        EXPECT_EQ (delay > 0, c.locked);
        // For example -6 dB gives about 0.501 and -24 dB about 0.063.
        const float g = c.outputDb > -100.0f ? juce::Decibels::decibelsToGain (c.outputDb) : 0.0f;
        // The unit's gain for each channel of a two-channel bus, read after prepare for the unit
        // set above.
        const float unit[] = { processor.unitGainTarget (0, 2), processor.unitGainTarget (1, 2) };

        juce::AudioBuffer<float> all (2, 4096);
        // Four blocks of 1024, copied into one 4096-sample buffer so the delay can span block
        // edges.
        for (int start = 0; start < 4096; start += 1024)
        {
            auto block = signalBlock (2, start, 1024);
            run (block);
            all.copyFrom (0, start, block, 0, 0, 1024);
            all.copyFrom (1, start, block, 1, 0, 1024);
        }
        float worst = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 4096; ++i)
            {
                // Before the reported delay the dry line has nothing to play, so silence is
                // expected.
                const float dry = i >= delay ? twv::test::testSignal (ch, i - delay) : 0.0f;
                worst = std::max (worst, std::abs (all.getSample (ch, i) - dry * g * unit[ch]));
            }
        EXPECT_LT (worst, 1e-5f);
    }
}

TEST_F (Callback, MonoMainBusWritesOnlyItsOwnChannel)
{
    // A mono main bus with a mono sidechain: channel 1 of the host's buffer is the sidechain,
    // which the callback reads but never overwrites.
    using Set = juce::AudioChannelSet;
    // Mono main and mono sidechain: the host buffer has two channels, the second being the
    // sidechain.
    ASSERT_TRUE (processor.setBusesLayout (twv::test::layoutWith (Set::mono(), Set::mono())));
    processor.setUnit (ostrel::unit::unit2);
    set ("mix", 0.0f);
    prepare (kRate, 256, false);
    const float unit = processor.unitGainTarget (0, 1);

    auto block = signalBlock (2, 0, 512);
    const auto original = signalBlock (2, 0, 512);
    run (block);
    float worst = 0.0f;
    for (int i = 0; i < 512; ++i)
    {
        worst = std::max (worst, std::abs (block.getSample (0, i) - original.getSample (0, i) * unit));
        // Exact equality: the sidechain channel must come back untouched, not merely close.
        EXPECT_EQ (block.getSample (1, i), original.getSample (1, i)) << i;
    }
    EXPECT_LT (worst, 1e-6f);
}

TEST_F (Callback, NonFiniteSamplesNeverReachTheHost)
{
    using Set = juce::AudioChannelSet;
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { const char* name; float mix, inputDb, outputDb; ostrel::unit::Unit unit; float bad; };
    const Case cases[] = {
        { "NaN, dry", 0.0f, 0.0f, 0.0f, ostrel::unit::unit1, nan },
        { "infinity, wet", 100.0f, 0.0f, 0.0f, ostrel::unit::unit2, inf },
        { "negative infinity, half", 50.0f, 0.0f, 0.0f, ostrel::unit::unit3, -inf },
        { "largest float, dry at full gain", 0.0f, 24.0f, 24.0f, ostrel::unit::unit3, std::numeric_limits<float>::max() },
        { "largest float, dry, unit 2", 0.0f, 0.0f, 0.0f, ostrel::unit::unit2, std::numeric_limits<float>::max() },
        { "largest float, dry, unit 3", 0.0f, 0.0f, 0.0f, ostrel::unit::unit3, std::numeric_limits<float>::max() },
        { "largest float, wet at full gain", 100.0f, 24.0f, 24.0f, ostrel::unit::unit2, std::numeric_limits<float>::max() },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        OSTidewendAudioProcessor p;
        // A stereo sidechain makes four channels, so bad values go into the sidechain too.
        ASSERT_TRUE (p.setBusesLayout (twv::test::layoutWith (Set::stereo(), Set::stereo())));
        p.setUnit (c.unit);
        for (auto [id, value] : { std::pair { "mix", c.mix }, { "input", c.inputDb }, { "output", c.outputDb },
                                  { "lengthSync", 0.0f }, { "lengthMs", 5.0f } })
            EXPECT_TRUE (twv::test::setPlain (p, id, value)) << id;
        p.prepareToPlay (kRate, 512);
        for (int b = 0; b < 8; ++b)
        {
            auto block = signalBlock (4, b * 512, 512);
            // Bad values at samples 3, 53, up to 503: eleven per channel in each block.
            for (int ch = 0; ch < 4; ++ch)
                for (int i = 3; i < 512; i += 50)
                    block.setSample (ch, i, c.bad);
            juce::MidiBuffer midi;
            p.processBlock (block, midi);
            int nonFinite = 0;
            for (int ch = 0; ch < 4; ++ch)
                for (int i = 0; i < 512; ++i)
                    nonFinite += std::isfinite (block.getSample (ch, i)) ? 0 : 1;
            ASSERT_EQ (nonFinite, 0) << "block " << b;
            // The largest float is finite, so only NaN and infinities are checked as zeroed in the
            // sidechain.
            if (! std::isfinite (c.bad))
                for (int ch = 2; ch < 4; ++ch) // the sidechain view is cleaned in place
                    EXPECT_EQ (block.getSample (ch, 3), 0.0f);
        }
    }
}

TEST_F (Callback, DryInputIsZeroedWhereItWasNotFinite)
{
    set ("mix", 0.0f);
    // Mix 0 makes the output the dry path, so each sample can be checked against the input times
    // the unit gain.
    prepare (kRate, 256, false);
    auto block = signalBlock (2, 0, 256);
    block.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
    block.setSample (1, 20, std::numeric_limits<float>::infinity());
    run (block);
    const float unit[] = { processor.unitGainTarget (0, 2), processor.unitGainTarget (1, 2) };
    EXPECT_EQ (block.getSample (0, 10), 0.0f);
    EXPECT_EQ (block.getSample (1, 20), 0.0f);
    // The sample after the NaN keeps its value, so only the bad sample itself is cleared.
    EXPECT_NEAR (block.getSample (0, 11), twv::test::testSignal (0, 11) * unit[0], 1e-6f);
}

// Host bypass plays the input held back by the reported latency under the same output rule as
// processing: a sample that is not finite comes out as silence. It never enters the dry line, so
// the line does not play it later, bypassed or not.
TEST_F (Callback, BypassZeroesNonFiniteSamplesBeforeTheDryLine)
{
    set ("align", 1.0f);
    set ("lengthSync", 0.0f);
    set ("lengthMs", 5.0f);
    constexpr int kBlock = 256;
    prepare (kRate, kBlock, false);
    const int latency = processor.getLatencySamples();
    ASSERT_EQ (latency, 480); // longer than a block: the bad samples come out of the line later

    struct Bad { int channel, position; float value; };
    const Bad bad[] = { { 0, 3, std::numeric_limits<float>::quiet_NaN() },
                        { 1, 4, std::numeric_limits<float>::infinity() },
                        { 0, 5, -std::numeric_limits<float>::infinity() },
                        { 1, 300, std::numeric_limits<float>::quiet_NaN() } };
    // The input as the dry line should hold it: planted bad positions read as 0, all others as the
    // test signal.
    const auto expectedInput = [&] (int channel, int position)
    {
        for (const auto& b : bad)
            if (b.channel == channel && b.position == position)
                return 0.0f;
        return twv::test::testSignal (channel, position);
    };

    for (int b = 0; b < 4; ++b)
    {
        auto block = signalBlock (2, b * kBlock, kBlock);
        for (const auto& one : bad)
            if (one.position / kBlock == b)
                block.setSample (one.channel, one.position % kBlock, one.value);
        juce::MidiBuffer midi;
        processor.processBlockBypassed (block, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < kBlock; ++i)
            {
                // The output plays the input 480 samples back; the NaN at 300 comes out at 780,
                // block 3, sample 12, and must be 0 there.
                const int source = b * kBlock + i - latency;
                const float expected = source < 0 ? 0.0f : expectedInput (ch, source);
                ASSERT_EQ (block.getSample (ch, i), expected) << "block " << b << " channel " << ch << " sample " << i;
            }
    }
}

// Frozen from the start (a preset of the frozen category just loaded, a session reopened, a
// bounce): the buffer path records its first window, plays it, and then holds exactly that window.
TEST_F (Callback, FrozenFactoryPresetsSoundAfterTheirFirstWindowAndThenRepeat)
{
    constexpr int kBlock = 512;
    constexpr int kWindowsAfterTheFirst = 2;
    const auto& book = FactoryPresetData::book();
    // A fixed seed, so every run feeds the same noise.
    std::mt19937 generator (11);
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
    int frozen = 0;
    for (const auto& entry : book.entries)
    {
        // Only presets whose parameters include freeze are exercised; the count is checked at the
        // end.
        if (! entry.params.contains ("freeze"))
            continue;
        ++frozen;
        SCOPED_TRACE (entry.name.toStdString());
        OSTidewendAudioProcessor p;
        // Builds the preset's state for this processor and loads it, as loading the preset would.
        const auto state = FactoryPresetData::stateXml (p, p.apvts.state.getType(), entry, nullptr);
        ASSERT_NE (state, nullptr);
        p.apvts.replaceState (juce::ValueTree::fromXml (*state));
        ASSERT_TRUE (p.apvts.getRawParameterValue ("freeze")->load() > 0.5f);
        // Only what the plug-in adds, so the dry noise cannot stand in for it.
        ASSERT_TRUE (twv::test::setPlain (p, "mix", 100.0f));
        p.prepareToPlay (kRate, kBlock);

        const auto& recorder = p.reverseEngine.bufferReverser;
        std::optional<std::int64_t> heldStart, heldWritten;
        int heldSamples = 0;
        float peakAfterFirstWindow = 0.0f;
        juce::AudioBuffer<float> block (2, kBlock);
        // Stops once three windows' worth of samples have passed after the first window was seen.
        for (int b = 0; heldSamples < (kWindowsAfterTheFirst + 1) * p.reverseEngine.windowLength; ++b)
        {
            // At 512-sample blocks this allows about 2812 blocks before the case fails.
            ASSERT_LT (b * kBlock, 30 * static_cast<int> (kRate)) << "no window in 30 s";
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < kBlock; ++i)
                    block.setSample (ch, i, noise (generator));
            juce::MidiBuffer midi;
            p.processBlock (block, midi);
            if (! heldStart.has_value())
            {
                // A lastStart of 0 or more shows the first window has been recorded; until then
                // blocks only feed noise and are not checked.
                if (recorder.lastStart >= 0)
                {
                    heldStart = recorder.lastStart;
                    heldWritten = recorder.written;
                }
                continue;
            }
            // The first window's own block is skipped: the next window may still be fading in.
            heldSamples += kBlock;
            EXPECT_EQ (recorder.lastStart, *heldStart) << "every window repeats the first";
            EXPECT_EQ (recorder.written, *heldWritten) << "recording stays paused";
            peakAfterFirstWindow = std::max (peakAfterFirstWindow, block.getMagnitude (0, kBlock));
        }
        // The count of recorded samples held after the first window must cover a whole window.
        EXPECT_GE (*heldWritten, p.reverseEngine.windowLength) << "the first window was recorded whole";
        EXPECT_GT (peakAfterFirstWindow, 0.01f);
    }
    // Fifteen factory presets carry a freeze parameter; adding or removing one changes this count.
    EXPECT_EQ (frozen, 15);
}

TEST_F (Callback, StoppedEngineFreezesTheTimelineButNotTheMeter)
{
    set ("hostSync", 1.0f);
    set ("lengthSync", 0.0f);
    set ("lengthMs", 5.0f);
    prepare (kRate, 512);
    // Prepare leaves the ring empty, at write index 0.
    EXPECT_EQ (processor.timelineRing.writeIndex.load(), 0);
    head.set (false, 0.0);
    // Host sync on and the host stopped: runs up to ten blocks until the engine reports stopped.
    for (int b = 0; b < 10 && ! processor.reverseEngine.stopped.load(); ++b)
    {
        auto block = signalBlock (2, b * 512, 512);
        run (block);
    }
    ASSERT_TRUE (processor.reverseEngine.stopped.load());
    auto settle = signalBlock (2, 0, 512);
    run (settle);
    // The index after a further block; it must not move while the engine stays stopped.
    const int frozenAt = processor.timelineRing.writeIndex.load();
    // Takes the peak gathered so far, so the check below concerns the block that follows.
    processor.timelineRing.takePeakInput();

    auto block = signalBlock (2, 0, 512);
    block.applyGain (0.25f / 0.8f);
    run (block);
    EXPECT_EQ (processor.timelineRing.writeIndex.load(), frozenAt);
    EXPECT_GT (processor.timelineRing.takePeakInput(), 0.0f);

    // Starting the transport lets the timeline move again.
    head.set (true, 0.0);
    run (block);
    EXPECT_NE (processor.timelineRing.writeIndex.load(), frozenAt);

    // Preparing again empties the ring.
    prepare (kRate, 512);
    EXPECT_EQ (processor.timelineRing.writeIndex.load(), 0);
    EXPECT_EQ (processor.timelineRing.entries[0].load(), 0u);
    // The peak also starts again from 0 after prepare.
    EXPECT_EQ (processor.timelineRing.takePeakInput(), 0.0f);
}
} // namespace
