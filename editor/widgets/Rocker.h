#pragma once

#include "editor/widgets/Padded.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace twv
{
// The panel's two- or three-position switch: each click steps to the next position, and one
// red LED shows the present one.
class Rocker : public Padded<juce::Component>, public juce::SettableTooltipClient
{
public:
    explicit Rocker (int wantedPositions);
    ~Rocker() override;

    // Called with the new position after every click; the unit and link rockers use it.
    std::function<void (int)> onChange;

    // Follows the parameter (null: keep the present count and position and step locally). A
    // choice of three or more gives that many positions, anything else two.
    void bind (juce::RangedAudioParameter* parameter);

    int getPosition() const noexcept { return position; }
    int getPositionCount() const noexcept { return positionCount; }

    // The position a parameter value in its own units shows: the nearest integer (halves to
    // even), held to the positions there are.
    static int positionFor (float value, int count) noexcept;

    // Shows a position without touching a parameter, repainting only on a change; the panel's
    // unit and link rockers follow the processor this way.
    void showPosition (int newPosition);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    int positionCount;
    int position = 0;
    std::unique_ptr<juce::ParameterAttachment> attachment;
};
} // namespace twv
