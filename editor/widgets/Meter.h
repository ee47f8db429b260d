#pragma once

#include "plugin/TimelineRing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace twv
{
struct Placement;

// Two columns of 14 LEDs, input and wet, lit from the ring's peaks: each frame takes the peaks
// the audio thread raised since the last one (resetting them), jumps up to a new peak at once
// and falls by a fixed factor per frame otherwise.
class Meter : public juce::Component, private juce::Timer
{
public:
    static constexpr int kLedsPerColumn = 14;
    static constexpr int kColumns = 2;
    static constexpr int kFrameHz = 30;
    // Per frame the shown level falls to this share: about 1.7 dB, 52 dB a second.
    static constexpr float kDecayPerFrame = 0.82f;
    // The lowest LED lights above this level; each next one 48/14 dB higher.
    static constexpr float kFloorDb = -48.0f;

    explicit Meter (const TimelineRing& ringToRead);
    ~Meter() override;

    // LEDs lit in a column for a linear level: none for silence, a negative level or one that is
    // not a number, at most the whole column.
    static int litCount (float level) noexcept;
    // The colour of LED j of a column, bottom first: green, then two orange and a red at the top.
    static juce::Colour ledColour (int j) noexcept;

    // Takes the two peaks and lets the shown levels fall or jump to them; every frame does this.
    void takePeaks() noexcept;
    float level (int column) const noexcept { return levels[static_cast<size_t> (column)]; }

    void paint (juce::Graphics&) override;

private:
    // Each LED drawn once, by the look, into its own small picture at its exact place, and then
    // only copied while it is lit: a frame of drawn discs and gradients costs more than a frame
    // has. The pictures are made again when the placement or the display's pixel scale changes.
    struct LedPicture
    {
        juce::Image image;
        juce::Point<float> topLeft;
    };

    void timerCallback() override;
    void preparePictures (const Placement& placement, float pixelScale);

    const TimelineRing& ring;
    std::array<float, kColumns> levels {};
    std::array<LedPicture, kColumns * kLedsPerColumn> pictures;
    juce::Rectangle<float> picturedBounds;
    float picturedScale = 0.0f;
    float picturedPixelScale = 0.0f;
    const void* picturedElement = nullptr;
};
} // namespace twv
