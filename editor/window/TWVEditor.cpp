#include "editor/window/TWVEditor.h"

#include "editor/window/WindowSizing.h"
#include "plugin/PluginProcessor.h"

TWVEditor::TWVEditor (OSTidewendAudioProcessor& plugin, juce::AudioProcessorValueTreeState& state)
    : juce::AudioProcessorEditor (plugin),
      presetManager (plugin),
      panel (state, plugin.timelineRing, &plugin.midiLearn, &presetManager),
      updateChecker ("Tidewend", JucePlugin_VersionString, *this, &cardLook)
{
    panel.setComponentID ("twvface");
    addAndMakeVisible (panel);

    // The preset file menu's update item is the only way a check starts.
    panel.onCheckForUpdates = [this] { updateChecker.checkNow(); };

    setResizable (true, true);
    panel.onWindowScale = [this] (float scale) { applyScale (static_cast<double> (scale)); };

    applyScale (twv::window::firstScale (twv::window::primaryUserAreaHeight()));
}

TWVEditor::~TWVEditor() = default;

void TWVEditor::resized()
{
    panel.setBounds (getLocalBounds());
}

void TWVEditor::applyScale (double scale)
{
    using namespace twv::window;
    setResizeLimits (kMinWidth, kMinHeight, kMaxWidth, kMaxHeight);
    if (auto* sizeRules = getConstrainer())
        sizeRules->setFixedAspectRatio (kAspectRatio);
    const auto size = sizeFor (scale);
    setSize (size.x, size.y);
}
