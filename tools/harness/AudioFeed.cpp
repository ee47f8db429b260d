/*
 * Drives the processor the way a host's audio thread would. The constructor prepares it at the
 * fixed rate and block size. processOneBlock fills the stereo buffer with a sine and hands it to
 * processBlock together with the queued controller messages, and run repeats that on its own
 * thread at real-time pace. sendController is the single writer and processOneBlock the single
 * reader of a lock-free FIFO. The level is an atomic, so another thread can change it while blocks
 * run. warmUp runs blocks on the caller's thread, so it belongs before start.
 */
#include "AudioFeed.h"

#include "plugin/PluginProcessor.h"

#include <cmath>

namespace twv::harness
{
namespace
{
constexpr double kToneHz = 220.0;
constexpr int kMidiBytesPerBlock = 256;
} // namespace

AudioFeed::AudioFeed (OSTidewendAudioProcessor& processorToFeed)
    : juce::Thread ("harness audio"), processor (processorToFeed)
{
    processor.prepareToPlay (kSampleRate, kBlockSize);
    midi.ensureSize (kMidiBytesPerBlock);
}

AudioFeed::~AudioFeed()
{
    stop();
    processor.releaseResources();
}

void AudioFeed::setLevelDb (float decibels) noexcept
{
    // At or below kSilenceDb the amplitude is exactly zero. Above it, for example, -6 dB gives a
    // peak gain of about 0.5.
    amplitude = decibels <= kSilenceDb ? 0.0f : juce::Decibels::decibelsToGain (decibels, kSilenceDb);
}

bool AudioFeed::sendController (int channel, int controller, int value)
{
    const auto scope = queue.write (1);
    if (scope.blockSize1 < 1)
        return false;
    queued[static_cast<size_t> (scope.startIndex1)] = { channel, controller, value };
    return true;
}

void AudioFeed::warmUp (int blocks)
{
    for (int block = 0; block < blocks; ++block)
        processOneBlock();
}

void AudioFeed::start()
{
    startThread (juce::Thread::Priority::highest);
}

void AudioFeed::stop()
{
    constexpr int kStopTimeoutMs = 2000;
    stopThread (kStopTimeoutMs);
}

void AudioFeed::processOneBlock()
{
    midi.clear();
    {
        // The ready messages can wrap around the end of the ring, so both spans are read. Every
        // event goes at sample 0 of the block.
        const auto scope = queue.read (queue.getNumReady());
        for (int i = 0; i < scope.blockSize1; ++i)
        {
            const auto& c = queued[static_cast<size_t> (scope.startIndex1 + i)];
            midi.addEvent (juce::MidiMessage::controllerEvent (c.channel, c.controller, c.value), 0);
        }
        for (int i = 0; i < scope.blockSize2; ++i)
        {
            const auto& c = queued[static_cast<size_t> (scope.startIndex2 + i)];
            midi.addEvent (juce::MidiMessage::controllerEvent (c.channel, c.controller, c.value), 0);
        }
    }

    const auto level = amplitude.load();
    const auto step = juce::MathConstants<double>::twoPi * kToneHz / kSampleRate;
    for (int i = 0; i < kBlockSize; ++i)
    {
        const auto sample = level * static_cast<float> (std::sin (phase));
        // Wrapping keeps the phase within one turn, so sin keeps its precision over long runs.
        phase = std::fmod (phase + step, juce::MathConstants<double>::twoPi);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.setSample (ch, i, sample);
    }
    processor.processBlock (buffer, midi);
}

// One block per block's worth of time, as a sound card asks for them.
void AudioFeed::run()
{
    const auto blockMs = 1000.0 * kBlockSize / kSampleRate;
    auto next = juce::Time::getMillisecondCounterHiRes();
    while (! threadShouldExit())
    {
        processOneBlock();
        next += blockMs;
        const auto wait = next - juce::Time::getMillisecondCounterHiRes();
        // A late block restarts the schedule from now rather than catching up with a burst of
        // blocks.
        if (wait > 0.0)
            juce::Thread::sleep (static_cast<int> (wait));
        else
            next = juce::Time::getMillisecondCounterHiRes();
    }
}
} // namespace twv::harness
