#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace twv
{
// The large window readout on the panel's screen: "length" over the value, with the unit and
// mode in small type beside it. The panel writes the texts and repaints it when they change.
class Readout : public juce::Component
{
public:
    // The width it has at the panel's natural size; drawing scales from it.
    static constexpr float kNaturalWidth = 692.0f;

    Readout();

    void paint (juce::Graphics&) override;

    juce::String value, unit, mode;
};
} // namespace twv
