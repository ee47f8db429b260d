/*
 * Checks the audio processor's fixed identity, the bus layouts it accepts, and how it works out
 * and reports latency. The Processor fixture owns one processor, and set sets a parameter in real
 * units, failing the test if the id is rejected. layout puts the main input first and the
 * sidechain second, matching the bus order that the Identity test checks. The latency tests set
 * align before calling prepareToPlay, which computes the locked latency. The live test instead
 * shows that a parameter change reaches getLatencySamples only after the message loop runs.
 */
#include "plugin/PluginProcessor.h"
#include "support/JuceSupport.h"
#include "support/PluginParameters.h"

#include <gtest/gtest.h>

namespace
{
struct Processor : twv::test::JuceTest
{
    void set (const juce::String& id, float value) { EXPECT_TRUE (twv::test::setPlain (processor, id, value)) << id; }

    OSTidewendAudioProcessor processor;
};

using Set = juce::AudioChannelSet;

// Input bus 0 is the main input and bus 1 the sidechain, so the order of the adds matters.
juce::AudioProcessor::BusesLayout layout (Set in, Set out, Set sidechain)
{
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add (in);
    l.inputBuses.add (sidechain);
    l.outputBuses.add (out);
    return l;
}
} // namespace

TEST_F (Processor, Identity)
{
    EXPECT_EQ (processor.getName(), "Tidewend Vantel");
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getProgramName (0), "");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (true, 1)->getName(), "Sidechain");
    EXPECT_FALSE (processor.getBus (true, 1)->isEnabled());
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
}

TEST_F (Processor, BusLayouts)
{
    struct Case { Set in, out, sidechain; bool supported; };
    // Only matching mono or stereo main buses are accepted, with the sidechain disabled, mono or
    // stereo. Mono in with stereo out, surround on any bus, and everything disabled are refused.
    const Case cases[] = {
        { Set::stereo(), Set::stereo(), Set::disabled(), true },
        { Set::mono(), Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), Set::stereo(), true },
        { Set::stereo(), Set::stereo(), Set::mono(), true },
        { Set::mono(), Set::stereo(), Set::disabled(), false },
        { Set::create5point1(), Set::create5point1(), Set::disabled(), false },
        { Set::stereo(), Set::stereo(), Set::create5point1(), false },
        { Set::disabled(), Set::disabled(), Set::disabled(), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout (c.in, c.out, c.sidechain)), c.supported)
            << c.in.getDescription() << " -> " << c.out.getDescription() << " sc " << c.sidechain.getDescription();
}

TEST_F (Processor, LockedLatency)
{
    struct Case { double rate; bool sync; float ms; float division; int expected; };
    // The expected latency is twice the window in samples. For example, 500 ms at 48 kHz is a
    // 24,000-sample window, giving 48,000. At 192 kHz the window is held to 768,000 samples, not
    // the 1,536,000 that 8 s would need.
    const Case cases[] = {
        { 48000, false, 500, 14, 48000 },
        { 44100, false, 375, 14, 33076 },        // 2 x lround (16537.5)
        { 96000, false, 5, 14, 960 },
        { 48000, true, 375, 14, 36000 },         // 1/8 D at 120 bpm = 375 ms
        { 48000, true, 375, 22, 384000 },        // 2 bars at 120 bpm = 4 s
        { 96000, true, 375, 22, 768000 },
        { 44100, true, 375, 0, 2 * 459 },        // 1/128 T = 1/48 beat = 10.4167 ms
        { 48000, false, 8000, 14, 768000 },      // the longest window, 8 s
        { 192000, false, 8000, 14, 2 * 768000 }, // 8 s would be more than the window can hold
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " sync " << c.sync << " ms " << c.ms << " div " << c.division);
        set ("align", 1);
        set ("lengthSync", c.sync ? 1.0f : 0.0f);
        set ("lengthMs", c.ms);
        set ("lengthDiv", c.division);
        // prepareToPlay is where the locked latency is recomputed, and the value it reports must
        // equal computeLockedLatency.
        processor.prepareToPlay (c.rate, 512);
        EXPECT_EQ (processor.getLatencySamples(), c.expected);
        EXPECT_EQ (processor.computeLockedLatency(), c.expected);
    }
}

TEST_F (Processor, LiveReportsNoLatencyAndChangesArriveAsynchronously)
{
    processor.prepareToPlay (48000, 256);
    // Align has not been set yet, so nothing is reported.
    EXPECT_EQ (processor.getLatencySamples(), 0);

    set ("lengthSync", 0);
    set ("lengthMs", 500);
    set ("align", 1);
    EXPECT_EQ (processor.getLatencySamples(), 0); // nothing reported until the message thread runs
    // pumpMessagesUntil runs the message loop until the predicate holds, since the new latency is
    // posted to the message thread.
    EXPECT_TRUE (twv::test::pumpMessagesUntil ([&] { return processor.getLatencySamples() == 48000; }))
        << processor.getLatencySamples();

    set ("align", 0);
    EXPECT_TRUE (twv::test::pumpMessagesUntil ([&] { return processor.getLatencySamples() == 0; }))
        << processor.getLatencySamples();
}

TEST_F (Processor, ProcessBeforePrepareGivesSilence)
{
    juce::AudioBuffer<float> buffer (2, 64);
    // Zeroes both channels first; channel 0 then carries a non-zero signal that an unprepared
    // processor must not pass through.
    buffer.applyGain (0.0f);
    for (int i = 0; i < 64; ++i)
        buffer.setSample (0, i, 0.5f);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (0, 64), 0.0f);
}

TEST_F (Processor, BypassDelaysByTheReportedLatency)
{
    set ("align", 1);
    set ("lengthSync", 0);
    set ("lengthMs", 5); // 240 samples window, 480 latency at 48 kHz
    processor.prepareToPlay (48000, 512);
    const int latency = processor.getLatencySamples();
    ASSERT_EQ (latency, 480);

    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    buffer.setSample (0, 10, 1.0f);
    juce::MidiBuffer midi;
    processor.processBlockBypassed (buffer, midi);
    // The impulse at sample 10 must come out at 490, and every earlier sample must stay zero, so
    // bypass matches the processing delay.
    EXPECT_EQ (buffer.getSample (0, 10 + latency), 1.0f);
    EXPECT_EQ (buffer.getMagnitude (0, 0, 10 + latency), 0.0f);
}

TEST_F (Processor, LockedLatencyCountsActiveRackModulesUnlessBypassed)
{
    set ("align", 1);
    set ("lengthSync", 0);
    set ("lengthMs", 500);
    set ("saturationMix", 50); // wakes the saturation module, 32 samples of latency

    struct Case { bool bypass; bool saturationInactive; int expected; };
    // The 32 samples are counted only when the rack is not bypassed and the saturation module is
    // active.
    for (const auto& c : { Case { false, false, 48000 + 32 }, Case { true, false, 48000 },
                           Case { false, true, 48000 } })
    {
        SCOPED_TRACE (testing::Message() << "bypass " << c.bypass << " inactive " << c.saturationInactive);
        set ("rackBypass", c.bypass ? 1.0f : 0.0f);
        set ("saturationFollow", c.saturationInactive ? 2.0f : 0.0f);
        // prepareToPlay is called again in each case because that is where the locked latency is
        // recomputed.
        processor.prepareToPlay (48000, 512);
        EXPECT_EQ (processor.getLatencySamples(), c.expected);
    }
}
