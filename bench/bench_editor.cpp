// The editor's costs: opening it (construction and the first full paint), a tick of the panel
// with nothing changed, and a full repaint. Targets: opening under 300 ms at 100 %, a quiet tick
// under 1 ms at 200 %.

#include "BenchSupport.h"

#include "editor/window/TWVEditor.h"
#include "plugin/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr int kBlockSize = 512;

// One processor is made on first use, after JUCE is started, and is never deleted, so every editor
// benchmark shares it.
OSTidewendAudioProcessor& preparedProcessor()
{
    keepJuceRunning();
    static auto* processor = []
    {
        auto* made = new OSTidewendAudioProcessor();
        made->prepareToPlay (kSampleRate, kBlockSize);
        return made;
    }();
    return *processor;
}

std::unique_ptr<TWVEditor> openEditor (float scale)
{
    // createEditor returns the base editor type; the cast recovers TWVEditor so its face can be
    // reached.
    std::unique_ptr<TWVEditor> editor (dynamic_cast<TWVEditor*> (preparedProcessor().createEditor()));
    // A scale of 1.0 is the 100 % case and 2.0 the 200 % case named in the targets.
    editor->getFace().onWindowScale (scale);
    return editor;
}

juce::Image paintAll (juce::Component& component)
{
    // A transparent ARGB image the size of the component is made on every call, so the opening
    // cost includes this allocation.
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    return image;
}

void editorOpen (benchmark::State& state)
{
    for (auto _ : state)
    {
        // Each iteration builds, paints and destroys a whole editor, so teardown is timed too.
        auto editor = openEditor (1.0f);
        benchmark::DoNotOptimize (paintAll (*editor));
    }
}
BENCHMARK (editorOpen)->Name ("editor/open_and_first_paint_100")->Unit (benchmark::kMillisecond);

void editorQuietTick (benchmark::State& state)
{
    auto editor = openEditor (2.0f);
    auto& face = editor->getFace();
    // After this first tick, later ticks find nothing changed, which is the quiet case being
    // measured.
    face.tick();
    for (auto _ : state)
        face.tick();
}
BENCHMARK (editorQuietTick)->Name ("editor/quiet_tick_200")->Unit (benchmark::kMicrosecond);

void editorRepaint (benchmark::State& state)
{
    auto editor = openEditor (2.0f);
    editor->getFace().tick();
    // The image is made once, outside the loop, so only painting is timed.
    juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        editor->paintEntireComponent (g, true);
    }
}
BENCHMARK (editorRepaint)->Name ("editor/full_repaint_200")->Unit (benchmark::kMillisecond);
} // namespace
