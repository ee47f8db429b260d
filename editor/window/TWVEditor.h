#pragma once

#include "editor/card/CardLook.h"
#include "editor/notices/Overlay.h"
#include "editor/panel/Face.h"
#include "plugin/presets/PresetManager.h"
#include "update/UpdateChecker.h"

#include <juce_audio_processors/juce_audio_processors.h>

class OSTidewendAudioProcessor;

// The plug-in's window: the preset manager and the main panel, which covers the whole window,
// and the update checker, whose card covers the panel while it shows.
// The window keeps the panel's 1000 : 962 proportion between its limits; its first size follows
// the screen, and nothing of it is saved.
class TWVEditor : public juce::AudioProcessorEditor
{
public:
    TWVEditor (OSTidewendAudioProcessor& processor, juce::AudioProcessorValueTreeState& state);
    ~TWVEditor() override;

    void resized() override;

    twv::Face& getFace() noexcept { return panel; }
    ostrel::update::UpdateChecker& getUpdateChecker() noexcept { return updateChecker; }
    ostnotices::Overlay& getNotices() noexcept { return notices; }

private:
    // The size rules at a scale: limits, the fixed proportion, then the size.
    void applyScale (double scale);

    PresetManager presetManager;
    twv::Face panel;
    ostnotices::Overlay notices;
    // The update card's look outlives the checker, which is destroyed first and takes its card
    // and any running job with it.
    twv::CardLook cardLook;
    ostrel::update::UpdateChecker updateChecker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TWVEditor)
};
