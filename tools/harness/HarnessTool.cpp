// Opens the editor on a prepared processor in a window of its own and writes what it shows: the
// component tree as JSON (class, ids, bounds, visibility, texts, tooltips, values) and a
// screenshot as PNG. Run it under a display (xvfb-run sets one up):
//
//   twv_harness --out DIR [--name NAME] [--scale S] [--drag WxH] [--settle MS]
//   twv_harness --out DIR --flow FILE
//
// --scale calls the settings menu's window-size hook, --drag resizes as the window's corner
// does. It prints the window's size. --flow runs a script of user steps and checks against the
// editor while a real-time thread feeds the processor audio (see Flow.h); HOME is then a
// folder inside DIR, so presets and settings stay there.

#include "ComponentTree.h"
#include "Flow.h"

#include "editor/panel/Face.h"
#include "editor/window/TWVEditor.h"
#include "plugin/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr int kBlockSize = 512;
constexpr int kWarmUpBlocks = 200;          // about two seconds of a test tone through the processor
constexpr int kDefaultSettleMs = 400;       // lets the panel's and the widgets' timers run a few times
constexpr float kToneLevel = 0.3f;
constexpr double kToneHz = 220.0;

struct Options
{
    juce::File out { juce::File::getCurrentWorkingDirectory().getChildFile ("harness-out") };
    juce::String name { "editor" };
    float scale = 0.0f;  // 0: the first size the window picks itself
    juce::Point<int> drag;
    int settleMs = kDefaultSettleMs;
    juce::File flow;
};

Options parse (const juce::StringArray& args)
{
    Options options;
    for (int i = 1; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const auto next = i + 1 < args.size() ? args[i + 1] : juce::String();
        if (arg == "--out")
            options.out = juce::File::getCurrentWorkingDirectory().getChildFile (next), ++i;
        else if (arg == "--name")
            options.name = next, ++i;
        else if (arg == "--scale")
            options.scale = next.getFloatValue(), ++i;
        else if (arg == "--drag")
            options.drag = { next.upToFirstOccurrenceOf ("x", false, true).getIntValue(),
                             next.fromFirstOccurrenceOf ("x", false, true).getIntValue() },
            ++i;
        else if (arg == "--flow")
            options.flow = juce::File::getCurrentWorkingDirectory().getChildFile (next), ++i;
        else if (arg == "--settle")
            options.settleMs = next.getIntValue(), ++i;
    }
    return options;
}

void warmUp (OSTidewendAudioProcessor& processor)
{
    processor.prepareToPlay (kSampleRate, kBlockSize);
    juce::AudioBuffer<float> buffer (2, kBlockSize);
    juce::MidiBuffer midi;
    double phase = 0.0;
    const auto step = juce::MathConstants<double>::twoPi * kToneHz / kSampleRate;
    for (int block = 0; block < kWarmUpBlocks; ++block)
    {
        for (int i = 0; i < kBlockSize; ++i, phase += step)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, kToneLevel * static_cast<float> (std::sin (phase)));
        processor.processBlock (buffer, midi);
    }
}

bool writeOutputs (TWVEditor& editor, const Options& options)
{
    const auto tree = twv::harness::ComponentTree::dump (editor, nullptr, {});
    const auto picture = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    return twv::harness::ComponentTree::write (options.out, options.name, tree, picture);
}
} // namespace

// Without a window manager (a bare Xvfb) a few window-manager atoms do not exist, and the
// framework asks for them anyway. A host keeps the X connection alive past such errors with a
// handler of its own; so does this tool, since the framework installs one only for applications.
static int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

int main (int argc, char** argv)
{
    XSetErrorHandler (ignoreXError);
    const auto options = parse (juce::StringArray (argv, argc));
    if (options.flow != juce::File())
    {
        // A fresh home for each run: presets saved by an earlier run must not pass for new ones.
        const auto home = options.out.getChildFile ("home");
        home.deleteRecursively();
        home.createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        juce::ScopedJuceInitialiser_GUI gui;
        return twv::harness::Flow (options.flow, options.out).run();
    }
    juce::ScopedJuceInitialiser_GUI gui;

    OSTidewendAudioProcessor processor;
    warmUp (processor);

    std::unique_ptr<TWVEditor> editor (dynamic_cast<TWVEditor*> (processor.createEditor()));
    if (editor == nullptr)
    {
        std::cerr << "the processor made no editor" << std::endl;
        return 1;
    }
    editor->addToDesktop (0);
    editor->setVisible (true);

    if (options.scale > 0.0f && editor->getFace().onWindowScale)
        editor->getFace().onWindowScale (options.scale);
    if (options.drag.x > 0 && options.drag.y > 0)
        if (auto* rules = editor->getConstrainer())
            rules->setBoundsForComponent (editor.get(), editor->getBounds().withSize (options.drag.x, options.drag.y),
                                          false, false, true, true);

    juce::MessageManager::getInstance()->runDispatchLoopUntil (options.settleMs);
    editor->getFace().tick();

    const auto written = writeOutputs (*editor, options);
    std::cout << "editor " << editor->getWidth() << " x " << editor->getHeight() << std::endl;
    editor.reset();
    return written ? 0 : 1;
}
