/*
 * Builds the plug-in window around the main panel. The constructor points the panel's settings
 * menu at the notices overlay, its update item at the update checker and its scale choice at
 * applyScale, then sizes the window for the primary screen. resized gives the panel and the
 * overlay the whole window. The overlay is added hidden and after the panel, so it lies on top
 * when it opens.
 */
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
    addChildComponent (notices);

    setResizable (true, true);
    panel.onExtraSettingsItems = [this] (juce::PopupMenu& menu)
    {
        menu.addItem (juce::String (juce::CharPointer_UTF8 ("Third-party notices\xe2\x80\xa6")).toLowerCase(),
                      [overlay = juce::Component::SafePointer<ostnotices::Overlay> (&notices)]
                      {
                          if (overlay != nullptr)
                              overlay->open();
                      });
    };
    // The preset file menu's update item is the only way a check starts.
    panel.onCheckForUpdates = [this] { updateChecker.checkNow(); };
    panel.onWindowScale = [this] (float scale) { applyScale (static_cast<double> (scale)); };

    // The first size depends on the screen's usable height and passes through the same limits and
    // proportion that a later scale choice does.
    applyScale (twv::window::firstScale (twv::window::primaryUserAreaHeight()));
}

TWVEditor::~TWVEditor() = default;

void TWVEditor::resized()
{
    panel.setBounds (getLocalBounds());
    notices.setBounds (getLocalBounds());
}

void TWVEditor::applyScale (double scale)
{
    using namespace twv::window;
    setResizeLimits (kMinWidth, kMinHeight, kMaxWidth, kMaxHeight);
    // getConstrainer may return null; in that case only the limits and the size are applied.
    if (auto* sizeRules = getConstrainer())
        sizeRules->setFixedAspectRatio (kAspectRatio);
    const auto size = sizeFor (scale);
    setSize (size.x, size.y);
}
