#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

namespace twv
{
// The panel's picture of the effect rack: 24 cells in processing order, each with the module's
// icon, the value of its first main knob and a light that is on while the module changes the
// sound. A click selects the nearest cell. It reads the parameters itself, ten times a second,
// and repaints only when a light or a text changed.
class Rack : public juce::Component, public juce::TooltipClient, private juce::Timer
{
public:
    static constexpr int kModuleCount = 24;
    // The modules' parameter prefixes and display names, by module index: the layout tables'.
    static const std::array<const char*, kModuleCount>& kPrefixes;
    static const std::array<const char*, kModuleCount>& kModules;
    static constexpr int kRefreshHz = 10;

    explicit Rack (juce::AudioProcessorValueTreeState& state);
    ~Rack() override;

    // Called with the module index after a click.
    std::function<void (int)> onSelect;
    // The text a cell shows for its main parameter; the parameter's own text until the panel
    // installs its formatter.
    std::function<juce::String (const juce::RangedAudioParameter&)> valueText;

    // The id of the module's first knob that is not a Range twin, mix, input or output; the
    // module's mix when it has none.
    juce::String firstMainOf (int module) const;

    int getSelected() const noexcept { return selected; }
    bool isLit (int module) const noexcept { return lights[static_cast<size_t> (module)]; }
    const juce::String& getValueText (int module) const noexcept { return texts[static_cast<size_t> (module)]; }

    // Reads every module's light and text; true when any of them changed. Each tick does this.
    bool refresh();

    // The cell nearest a point of the view (lowest index on a tie), and the cell containing it
    // (-1 outside every cell), for a view of the given width.
    static int nearestCell (juce::Point<float> position, float viewWidth) noexcept;
    static int cellContaining (juce::Point<float> position, float viewWidth) noexcept;

    // The tooltip for a point of the view: its cell's, or none outside every cell.
    juce::String tooltipAt (juce::Point<float> position) const;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    juce::String getTooltip() override;

private:
    struct Watched
    {
        juce::AudioProcessorParameter* parameter;
        juce::String id;
        float defaultValue;  // normalised; a parameter's default never changes
    };

    struct Module
    {
        std::vector<Watched> parameters;  // all but its Follow, Range twins included
        juce::AudioProcessorParameter* follow = nullptr;
        juce::RangedAudioParameter* main = nullptr;
    };

    void timerCallback() override;
    bool isActive (const Module& module) const;
    void paintCell (juce::Graphics&, int module, float scale) const;

    juce::AudioProcessorValueTreeState& state;
    std::array<Module, kModuleCount> modules;
    std::array<bool, kModuleCount> lights {};
    std::array<juce::String, kModuleCount> texts;
    int selected = 0;
};
} // namespace twv
