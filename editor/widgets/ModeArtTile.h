#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace twv
{
// The picture of the selected rack module, which cross-fades when another module is selected.
// A fade shows at most two pictures: the one it started from and the new one.
class ModeArtTile : public juce::Component, private juce::Timer
{
public:
    static constexpr float kNaturalWidth = 132.0f;
    static constexpr double kFadeMilliseconds = 120.0;
    static constexpr int kFadeHz = 30;
    // Past this many physical pixels of width the double-resolution picture is sharper.
    static constexpr float kHiResWidth = 151.8f;

    ModeArtTile();
    ~ModeArtTile() override;

    // The module's display name; with animate, a fade from the picture shown now, when the tile
    // is on screen.
    void setSubject (const juce::String& newSubject, bool animate);

    const juce::String& getSubject() const noexcept { return subject; }
    const juce::String& getPreviousSubject() const noexcept { return previousSubject; }
    bool isFading() const noexcept { return isTimerRunning(); }
    float getFade() const noexcept { return fade; }
    bool isImageLarge() const noexcept { return imageIsLarge; }

    void visibilityChanged() override;
    void paint (juce::Graphics&) override;

private:
    void timerCallback() override;
    void endFade();

    juce::String subject, previousSubject;
    juce::Image image, previousImage;
    bool imageIsLarge = false;
    double fadeStart = 0.0;
    float fade = 1.0f;
};
} // namespace twv
