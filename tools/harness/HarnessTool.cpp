// Opens the editor on a prepared processor in a window of its own and writes what it shows: the
// component tree as JSON (class, ids, bounds, visibility, texts, tooltips, values) and a
// screenshot as PNG. Run it under a display (xvfb-run sets one up):
//
//   twv_harness --out DIR [--name NAME] [--scale S] [--drag WxH] [--settle MS]
//
// --scale calls the settings menu's window-size hook, --drag resizes as the window's corner
// does. It prints the window's size.

#include "editor/panel/Face.h"
#include "editor/window/TWVEditor.h"
#include "plugin/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

#include <cxxabi.h>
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
        else if (arg == "--settle")
            options.settleMs = next.getIntValue(), ++i;
    }
    return options;
}

juce::String className (const juce::Component& component)
{
    const auto* mangled = typeid (component).name();
    int status = 0;
    std::unique_ptr<char, void (*) (void*)> demangled (abi::__cxa_demangle (mangled, nullptr, nullptr, &status),
                                                        std::free);
    return status == 0 && demangled != nullptr ? juce::String (demangled.get()) : juce::String (mangled);
}

juce::var boundsOf (juce::Rectangle<int> r)
{
    juce::Array<juce::var> list { r.getX(), r.getY(), r.getWidth(), r.getHeight() };
    return list;
}

juce::DynamicObject::Ptr describe (juce::Component& component, juce::Component& root)
{
    juce::DynamicObject::Ptr node = new juce::DynamicObject();
    node->setProperty ("class", className (component));
    if (component.getComponentID().isNotEmpty())
        node->setProperty ("componentId", component.getComponentID());
    for (const auto* property : { "twvid", "twvscale", "twvpadPx", "twvlegend", "twvsweep" })
        if (component.getProperties().contains (property))
            node->setProperty (property, component.getProperties()[property]);
    node->setProperty ("bounds", boundsOf (root.getLocalArea (&component, component.getLocalBounds())));
    node->setProperty ("visible", component.isVisible());
    node->setProperty ("showing", component.isShowing());
    node->setProperty ("enabled", component.isEnabled());

    if (auto* label = dynamic_cast<juce::Label*> (&component))
        node->setProperty ("text", label->getText());
    if (auto* button = dynamic_cast<juce::Button*> (&component))
    {
        node->setProperty ("toggle", button->getToggleState());
        if (button->getButtonText().isNotEmpty())
            node->setProperty ("text", button->getButtonText());
    }
    if (auto* slider = dynamic_cast<juce::Slider*> (&component))
        node->setProperty ("value", slider->getValue());
    if (auto* rocker = dynamic_cast<twv::Rocker*> (&component))
        node->setProperty ("position", rocker->getPosition());
    if (auto* glass = dynamic_cast<twv::GlassText*> (&component))
    {
        node->setProperty ("title", glass->title);
        node->setProperty ("text", glass->value);
        node->setProperty ("subtext", glass->subtext);
    }
    if (auto* readout = dynamic_cast<twv::Readout*> (&component))
    {
        node->setProperty ("text", readout->value);
        node->setProperty ("unit", readout->unit);
        node->setProperty ("mode", readout->mode);
    }
    if (auto* preset = dynamic_cast<twv::PresetGlass*> (&component))
    {
        node->setProperty ("text", preset->name);
        node->setProperty ("tag", preset->tag);
    }
    if (auto* tip = dynamic_cast<juce::TooltipClient*> (&component))
        if (const auto text = tip->getTooltip(); text.isNotEmpty())
            node->setProperty ("tooltip", text);

    juce::Array<juce::var> children;
    for (auto* child : component.getChildren())
        children.add (juce::var (describe (*child, root).get()));
    if (! children.isEmpty())
        node->setProperty ("children", children);
    return node;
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
    if (! options.out.createDirectory())
        return false;

    const auto tree = describe (editor, editor);
    tree->setProperty ("width", editor.getWidth());
    tree->setProperty ("height", editor.getHeight());
    const auto json = options.out.getChildFile (options.name + ".json");
    if (! json.replaceWithText (juce::JSON::toString (juce::var (tree.get()))))
        return false;

    const auto picture = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    const auto png = options.out.getChildFile (options.name + ".png");
    png.deleteFile();
    juce::FileOutputStream stream (png);
    return stream.openedOk() && juce::PNGImageFormat().writeImageToStream (picture, stream);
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
    juce::ScopedJuceInitialiser_GUI gui;
    const auto options = parse (juce::StringArray (argv, argc));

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
