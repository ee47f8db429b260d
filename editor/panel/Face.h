#pragma once

#include "editor/LayoutTables.h"
#include "editor/look/LookAndFeel.h"
#include "editor/undo/UndoHistory.h"
#include "editor/widgets/GlassText.h"
#include "editor/widgets/Meter.h"
#include "editor/widgets/ModeArtTile.h"
#include "editor/widgets/Notice.h"
#include "editor/widgets/Padded.h"
#include "editor/widgets/PresetGlass.h"
#include "editor/widgets/Rack.h"
#include "editor/widgets/Readout.h"
#include "editor/widgets/Rocker.h"
#include "editor/widgets/Timeline.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class MidiLearnManager;
class OSTidewendAudioProcessor;
class PresetManager;

namespace twv
{
// A switch parameter's raw value above this counts as on.
inline constexpr float kOnThreshold = 0.5f;

class ABCompare;
class RangeKnob;

// The editor's main panel: every control, display and the header of the plug-in, built from the
// layout table over the background picture in a 1000 x 962 design frame and scaled as a whole
// with the window. Each control is bound to a parameter of the processor's tree; a 20 Hz tick
// keeps what no attachment drives (value labels, unit rockers, synced knobs, sweep markers,
// timeline and screens) up to date.
class Face : public juce::Component, private juce::Timer
{
public:
    // One built control: its layout row, widget, attachment, value label and, when it is bound to
    // another parameter than its row names (rack row, synced knobs), that parameter's id.
    struct Control
    {
        const Element* element = nullptr;
        std::unique_ptr<juce::Component> component;
        std::unique_ptr<juce::SliderParameterAttachment> sliderAttachment;
        std::unique_ptr<juce::ButtonParameterAttachment> buttonAttachment;
        std::unique_ptr<juce::Label> valueLabel;
        juce::String paramId;
    };

    static constexpr int kTickHz = 20;
    static constexpr int kControlCount = 41;
    // A learned controller's number shows on its control for this many ticks (1.5 s).
    static constexpr int kFlashTicks = 30;
    static constexpr int kTooltipDelayMs = 600;
    // Retired controls stay on the panel, disabled and faded to this opacity.
    static constexpr float kWaitingAlpha = 0.35f;

    // One file dialog: which slot it takes, the framework's browser flags, its title, pattern and
    // where it starts.
    struct ChooserRequest
    {
        bool forSaving = false;
        int flags = 0;
        juce::String title;
        juce::String patterns;
        juce::File initialFile;
    };
    using ChooserDone = std::function<void (const juce::File&)>;

    // Ids of the preset menus' items; factory preset n is kFactoryPresetItemBase + n.
    enum PresetMenuItem
    {
        loadPresetItem = 1,
        savePresetItem = 2,
        resetToDefaultItem = 3,
        checkForUpdatesItem = 4,
        kFactoryPresetItemBase = 100
    };

    Face (juce::AudioProcessorValueTreeState& state, const TimelineRing& ring, MidiLearnManager* midiLearn,
          PresetManager* presets);
    ~Face() override;

    // Hooks the editor window installs.
    std::function<void (float)> onWindowScale;
    std::function<void (juce::PopupMenu&)> onExtraSettingsItems;
    std::function<void()> onCheckForUpdates;

    // Opens an address in the system's browser; the help button goes through it.
    std::function<void (const juce::URL&)> launchBrowser = [] (const juce::URL& url) { url.launchInDefaultBrowser(); };

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;
    void mouseDown (const juce::MouseEvent&) override;

    // One tick of the 20 Hz timer; the timer calls it, and tests call it in place of waiting.
    void tick();

    // Screens and value texts.
    void updateScreens();
    double bpmNow() const;
    double sampleRateNow() const;
    int windowSamplesNow() const;
    double windowMs() const;
    int refreshWindows() const;
    juce::String textForParameter (const juce::String& id) const;
    juce::String textFor (const Element& element) const;
    static juce::String compactValue (const juce::RangedAudioParameter& parameter);
    static juce::String rackLegend (const juce::AudioProcessorParameter& parameter, const juce::String& prefix);

    // Rack row, synced knobs and waiting controls.
    void bindRackRow();
    void bindSyncedKnobs();
    static juce::String waitingNote (const juce::String& id);

    // Tooltips: every control's, the header buttons' and the preset name's, set once while the
    // panel is built; a control's own again whenever it is bound to another parameter.
    void applyTooltips();
    void tipControl (Control& control);

    // A/B compare and the preset name.
    void selectCompare (bool toB);
    void copyCompareAToB();
    void updateCompareKeys();
    void refreshPresetName();

    // What MIDI learn tells the panel after each of its state changes.
    void midiLearnStateChanged();

    // The pop-up MIDI menu of a control bound to a parameter.
    enum MidiMenuItem
    {
        midiLearnItem = 1,
        forgetControllerItem = 2,
        clearAllMappingsItem = 3
    };
    void showMidiMenu (int controlIndex);
    juce::PopupMenu buildMidiMenu (juce::Component* component);
    void midiMenuPicked (juce::Component* component, int id);
    void beginLearn (int controlIndex);
    int getLearnControl() const noexcept { return learnControl; }
    int getFlashControl() const noexcept { return flashControl; }

    // The header's menu operations.
    void showPresetFileMenu();
    void showPresetMenu();
    void savePresetAs();
    void loadPresetAs();
    void showSettingsMenu();

    juce::PopupMenu buildSettingsMenu();
    void settingsMenuPicked (int id);
    // Settings menu ids: the window sizes are kWindowSizeItemBase plus their percentage.
    enum SettingsMenuItem
    {
        learnHintItem = 1,
        clearMidiMappingsItem = 2,
        versionItem = 3,
        sweepHintItem = 5,
        kWindowSizeItemBase = 200
    };

    // Every pop-up menu of the panel opens at its target with the look's menu scale set to the
    // panel's width over 1000, held to 1..2.
    juce::PopupMenu::Options menuOptions (juce::Component& target);
    juce::PopupMenu buildPresetMenu();
    juce::PopupMenu buildPresetFileMenu();
    void presetMenuPicked (int id);
    void loadWithUndo (const std::function<void()>& load);

    // Opens a file dialog in its slot; `done` runs with the chosen file unless the dialog was
    // cancelled or the panel has gone. With `chooseFile` set, the request goes there instead of
    // to a native dialog (tests and the acceptance harness answer it).
    void launchChooser (const ChooserRequest& request, ChooserDone done);
    std::function<void (const ChooserRequest&, ChooserDone)> chooseFile;
    void savePresetFile (const juce::File& file);
    void loadPresetFile (const juce::File& file);
    // Runs between a preset file's check and its load; tests change the file there.
    std::function<void()> beforePresetFileLoad;

    const Notice& getNotice() const noexcept { return notice; }

    int optionsFor (const juce::String& id) const;
    juce::String paramIdOf (const Control& control) const;
    juce::Component* widgetFor (const juce::String& id) const;
    juce::String parameterBehind (const juce::String& id) const;
    int controlIndexFor (juce::Component* component) const;

    const std::vector<Control>& getControls() const noexcept { return controls; }
    UndoHistory& getHistory() noexcept { return history; }
    const Readout& getReadout() const noexcept { return readout; }
    const GlassText& getLengthGlass() const noexcept { return lengthGlass; }
    const GlassText& getRefreshGlass() const noexcept { return refreshGlass; }
    const GlassText& getReverbGlass() const noexcept { return reverbGlass; }
    const GlassText& getLatencyGlass() const noexcept { return latencyGlass; }
    const GlassText& getModuleGlass() const noexcept { return moduleGlass; }
    const PresetGlass& getPresetGlass() const noexcept { return presetGlass; }
    Timeline* getTimeline() const noexcept { return timeline.get(); }
    Rack* getRack() const noexcept { return rack.get(); }

    // Where a placed component ends up: its row's rectangle scaled, widened by the margin the
    // element's overlay picture needs beyond it, with the placement properties the look reads.
    static void place (juce::Component& component, const char* id, juce::Rectangle<int> rect, float scale);
    // The margin in pixels for an element: its overlay's overhang (a fader's at both ends of the
    // thumb's travel) at the scale, rounded up.
    static int marginFor (const Element& element, float overlayX, float overlayY, float overlayW, float overlayH,
                          float scale);
    // A frame value at a scale: the nearest integer, halves to even.
    static int scaled (float value, float scale);
    static juce::Rectangle<int> scaled (juce::Rectangle<int> frame, float scale);

private:
    void timerCallback() override;

    void build();
    void buildHeader();
    void addKnob (const Element& element);
    void addFader (const Element& element);
    void addButton (const Element& element);
    void addRocker (const Element& element);
    void addValueLabel (Control& control);
    void markWaitingControls();
    void moduleSelected();
    void showSelectedModule (bool animate);
    void checkpointBeforePresetChange();
    void stepPreset (bool forward);
    void undoAndRefresh();
    void redoAndRefresh();
    void updateValueLabel (int index, Control& control);
    void updateSweepMarker (RangeKnob& knob);
    void updateUnitRockers();
    void updateTimeline();
    OSTidewendAudioProcessor* productProcessor() const;
    void showNotice (const juce::String& title, const juce::String& message);
    // Shows a menu whose pick comes back through `picked` only while the panel exists.
    void showMenu (juce::PopupMenu menu, juce::Component& target, std::function<void (Face&, int)> picked);
    // A callback that must not outlive the panel holds this weakly; the destructor drops it first.
    std::weak_ptr<Face*> weakSelf() const { return lifetime; }

    std::shared_ptr<Face*> lifetime = std::make_shared<Face*> (this);
    int openMenus = 0;
    MidiLearnManager* midiLearn;
    juce::TooltipWindow tooltipWindow;
    int learnControl = -1;
    juce::String learnParamId;
    int flashTicks = 0;
    int flashControl = -1;
    juce::String flashText;
    juce::AudioProcessorValueTreeState& apvts;
    LookAndFeel look;
    std::vector<Control> controls;
    std::unique_ptr<Timeline> timeline;
    std::unique_ptr<Rack> rack;
    std::unique_ptr<Meter> meter;
    Readout readout;
    GlassText latencyGlass { "latency" }, moduleGlass { "module" }, reverbGlass { "reverb" },
        refreshGlass { "refresh" }, lengthGlass { "length" };
    ModeArtTile modeArt;
    PresetManager* presets;
    std::unique_ptr<juce::FileChooser> saveChooser, loadChooser;
    Notice notice;
    PresetGlass presetGlass;
    Padded<juce::TextButton> presetMenuButton, presetPrevButton, presetNextButton, presetSaveButton, compareAButton,
        compareBButton, compareCopyButton, undoButton, redoButton, settingsButton, helpButton;
    ABCompare* abCompare = nullptr;
    Rocker* unitRocker = nullptr;
    Rocker* linkRocker = nullptr;
    UndoHistory history;
    juce::Image background;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Face)
};
} // namespace twv
