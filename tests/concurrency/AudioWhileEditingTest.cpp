// The audio thread keeps processing while the message thread learns MIDI controllers, saves and
// restores the session and loads presets. Run under the thread sanitizer, this shows every
// hand-off between the two threads is a proper one.

#include "plugin/PluginProcessor.h"
#include "plugin/presets/PresetManager.h"
#include "support/JuceSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
struct AudioWhileEditing : twv::test::JuceTest
{
    AudioWhileEditing()
    {
        processor.prepareToPlay (48000.0, 256);
    }

    // Processes blocks with a moving controller on another thread until told to stop.
    void startAudio()
    {
        audio = std::thread ([this] {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            int block = 0;
            while (! stop.load())
            {
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    for (int ch = 0; ch < 2; ++ch)
                        buffer.setSample (ch, i, 0.3f * std::sin (0.01f * static_cast<float> (block * 256 + i)));
                midi.clear();
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, block % 128), 0);
                midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 100);
                processor.processBlock (buffer, midi);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        if (! std::isfinite (buffer.getSample (ch, i)))
                            nonFinite.store (true);
                ++block;
                blocks.store (block);
            }
        });
    }

    void finishAudio()
    {
        stop.store (true);
        audio.join();
        EXPECT_FALSE (nonFinite.load());
        EXPECT_GT (blocks.load(), 0);
    }

    OSTidewendAudioProcessor processor;
    std::thread audio;
    std::atomic<bool> stop { false }, nonFinite { false };
    std::atomic<int> blocks { 0 };
};
} // namespace

TEST_F (AudioWhileEditing, MidiLearnStateAndPresetsWhileAudioRuns)
{
    startAudio();
    auto& learn = processor.midiLearn;
    PresetManager presets (processor);

    for (int round = 0; round < 20; ++round)
    {
        learn.startLearn();
        twv::test::pumpMessages (20);
        learn.timerCallback();
        if (learn.state == MidiLearnManager::captured)
            learn.completeLearn (round % 2 == 0 ? "mix" : "lengthMs");
        learn.applyPendingValues();

        juce::MemoryBlock chunk;
        processor.getStateInformation (chunk);
        processor.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));

        presets.loadFactoryPreset (round % 10);
        if (round % 5 == 0)
            learn.clearAllMappings();
    }
    finishAudio();
}
