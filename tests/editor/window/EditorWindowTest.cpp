// The editor window: what createEditor builds, its size rules, and its lifetime beside a running
// audio thread.

#include "editor/look/Placement.h"
#include "editor/window/TWVEditor.h"
#include "editor/window/WindowSizing.h"
#include "plugin/PluginProcessor.h"
#include "support/JuceSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace twv::test
{
namespace
{
// Each test prepares the processor for 48 kHz and 256-sample blocks before any editor is opened.
struct EditorWindow : JuceTest
{
    EditorWindow() { processor.prepareToPlay (48000.0, 256); }

    // The editor is handed over to a unique_ptr, so each one is deleted when it goes out of scope.
    std::unique_ptr<TWVEditor> open()
    {
        auto* editor = dynamic_cast<TWVEditor*> (processor.createEditor());
        EXPECT_NE (editor, nullptr);
        return std::unique_ptr<TWVEditor> (editor);
    }

    OSTidewendAudioProcessor processor;
};

// Counts this component and all its descendants that carry a placement id.
int countPlaced (const juce::Component& component)
{
    int count = component.getProperties().contains (PlacementProperty::id) ? 1 : 0;
    for (auto* child : component.getChildren())
        count += countPlaced (*child);
    return count;
}

TEST_F (EditorWindow, CreateEditorBuildsThePanelOverTheWholeWindow)
{
    auto editor = open();
    // The first window size comes from the scale chosen for the primary display's usable height.
    const auto first = window::sizeFor (window::firstScale (window::primaryUserAreaHeight()));
    EXPECT_EQ (editor->getWidth(), first.x);
    EXPECT_EQ (editor->getHeight(), first.y);
    auto* face = editor->findChildWithID ("twvface");
    ASSERT_NE (face, nullptr);
    EXPECT_EQ (face, &editor->getFace());
    // The face fills the editor's whole area, and it is the same object `getFace` returns.
    EXPECT_EQ (face->getBounds(), editor->getLocalBounds());
    EXPECT_TRUE (editor->isResizable());
    EXPECT_EQ (countPlaced (*editor), 53);  // 41 controls, 11 header buttons and the meter
}

TEST_F (EditorWindow, TheScaleHookAppliesTheSizeRules)
{
    auto editor = open();
    struct Case
    {
        float scale;
        int width, height;
    };
    // Width is 1000 × scale, with heights as listed: 1.25 gives 1250 × 1202.
    for (const auto& c : { Case { 2.0f, 2000, 1924 }, Case { 1.25f, 1250, 1202 }, Case { 0.75f, 750, 722 },
                           Case { 1.5f, 1500, 1443 }, Case { 1.0f, 1000, 962 } })
    {
        ASSERT_TRUE (editor->getFace().onWindowScale != nullptr);
        editor->getFace().onWindowScale (c.scale);
        EXPECT_EQ (editor->getWidth(), c.width) << c.scale;
        EXPECT_EQ (editor->getHeight(), c.height) << c.scale;
        EXPECT_EQ (editor->getFace().getBounds(), editor->getLocalBounds());
        // Each placed widget's scale property follows the window, so at 1250 pixels wide the mix
        // widget reads 1250 / 1000 = 1.25.
        EXPECT_FLOAT_EQ (static_cast<float> (static_cast<double> (
                             editor->getFace().widgetFor ("mix")->getProperties()[PlacementProperty::scale])),
                         static_cast<float> (c.width) / 1000.0f);
    }
}

TEST_F (EditorWindow, ACornerDragKeepsTheProportionWithinTheLimits)
{
    auto editor = open();
    auto* rules = editor->getConstrainer();
    ASSERT_NE (rules, nullptr);
    // Limits span 750 to 2000 pixels wide and 721 to 1924 high.
    EXPECT_EQ (rules->getMinimumWidth(), 750);
    EXPECT_EQ (rules->getMinimumHeight(), 721);
    EXPECT_EQ (rules->getMaximumWidth(), 2000);
    EXPECT_EQ (rules->getMaximumHeight(), 1924);

    // Requests below, inside and above the limits, some with a far-off proportion.
    const juce::Rectangle<int> drags[] = { { 0, 0, 1300, 900 }, { 0, 0, 1400, 1400 }, { 0, 0, 500, 400 },
                                           { 0, 0, 2600, 2400 }, { 0, 0, 1111, 1111 } };
    for (const auto& wanted : drags)
    {
        // The corner resizer hands its drag to the constrainer, bottom-right edge moving.
        rules->setBoundsForComponent (editor.get(), wanted, false, false, true, true);
        const auto w = editor->getWidth();
        const auto h = editor->getHeight();
        EXPECT_GE (w, 750);
        EXPECT_LE (w, 2000);
        // Whatever the request, the height keeps within one pixel of width × 962 / 1000.
        EXPECT_NEAR (static_cast<double> (w) * 962.0 / 1000.0, h, 1.0) << w << " x " << h;
    }
}

TEST_F (EditorWindow, OpensAndClosesAHundredTimesWhileAudioRuns)
{
    std::atomic<bool> stop { false };
    // The audio thread keeps processing blocks while the main thread opens and closes editors, so
    // both run at the same time.
    std::thread audio ([this, &stop] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        int block = 0;
        while (! stop.load())
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (ch, i, 0.3f * std::sin (0.01f * static_cast<float> (block * 256 + i)));
            processor.processBlock (buffer, midi);
            ++block;
        }
    });

    constexpr int kOpenings = 100;
    for (int i = 0; i < kOpenings; ++i)
    {
        // The unique_ptr deletes the editor at the end of each pass, right after one tick of its
        // face.
        auto editor = open();
        editor->getFace().tick();
        // Every tenth pass delivers queued messages, so work posted by editors already deleted
        // gets run.
        if (i % 10 == 0)
            pumpMessages (5);
    }
    // The stop flag must be set before the join, or the join would never return.
    stop.store (true);
    audio.join();
    // No editor remains, so none may have left its callback on the processor's MIDI learn.
    EXPECT_TRUE (processor.midiLearn.onStateChange == nullptr);
}
} // namespace
} // namespace twv::test
