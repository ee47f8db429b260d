#pragma once

#include "editor/widgets/Padded.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace twv
{
// The rack row's knob, which also sets where the module's follow sweep takes it: its "Range"
// twin. An alt-drag moves only the twin; an ordinary drag carries the twin along at its distance;
// alt + double-click puts the twin on the knob's value. Without a twin it is a plain slider.
class RangeKnob : public Padded<juce::Slider>
{
public:
    using Padded<juce::Slider>::Padded;

    // Pixels of an alt-drag for the twin's full range while shift is held (fine adjustment).
    static constexpr float kFinePixelsPerRange = 1000.0f;

    // The knob parameter's twin, or null; the rack row sets it whenever it rebinds the knob.
    juce::RangedAudioParameter* rangeTwin = nullptr;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

private:
    // The twin the present gesture opened, so a rebind in mid-drag still closes it.
    juce::RangedAudioParameter* gestureTwin = nullptr;
    bool rangeDragging = false;
    bool carrying = false;
    float twinStart = 0.0f;
    float knobStart = 0.0f;
};
} // namespace twv
