/*
 * Draws the card's progress bar through the look-and-feel's progress-bar drawing, with the hidden
 * framework bar as its colour source; a negative value starts a 30 Hz repaint timer from paint,
 * which stops once the value is known or the bar is off screen.
 */
#include "update/card/UpdateCard.h"

namespace ostrel::update
{
namespace
{
    constexpr int kIndeterminateFramesPerSecond = 30;
    constexpr double kPercent = 100.0;
} // namespace

UpdateChecker::Overlay::Bar::Bar()
{
    // The framework's bar in its one, linear style; it only lends the look-and-feel its colours.
    addChildComponent (inner);
}

UpdateChecker::Overlay::Bar::~Bar() = default;

void UpdateChecker::Overlay::Bar::resized()
{
    inner.setBounds (getLocalBounds());
}

void UpdateChecker::Overlay::Bar::paint (juce::Graphics& g)
{
    if (value < 0.0 && isShowing() && ! isTimerRunning())
        startTimerHz (kIndeterminateFramesPerSecond);

    // For example, 0.456 rounds to "46%"; an unknown amount shows no text.
    const auto text = value >= 0.0 ? juce::String (juce::roundToInt (value * kPercent)) + "%" : juce::String();
    getLookAndFeel().drawProgressBar (g, inner, getWidth(), getHeight(), value, text);
}

void UpdateChecker::Overlay::Bar::timerCallback()
{
    if (value >= 0.0 || ! isShowing())
        stopTimer();
    // Repaints once more after stopping, so a known value is drawn.
    repaint();
}
} // namespace ostrel::update
