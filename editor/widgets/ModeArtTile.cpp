/*
 * Shows the selected module's picture, decoded in paint at normal or double resolution. It
 * cross-fades from the previous picture over 120 ms on a 30 Hz timer. setSubject keeps the old
 * image aside. endFade drops it and sets fade to 1 whether the fade finished, was skipped or the
 * tile was hidden.
 */
#include "editor/widgets/ModeArtTile.h"

#include "editor/look/ModeArt.h"

namespace twv
{
namespace
{
constexpr float kCornerAtNaturalWidth = 5.0f;
} // namespace

ModeArtTile::ModeArtTile()
{
    setInterceptsMouseClicks (false, false);
}

ModeArtTile::~ModeArtTile() = default;

void ModeArtTile::setSubject (const juce::String& newSubject, bool animate)
{
    // The same subject neither restarts a fade nor re-decodes.
    if (newSubject == subject)
        return;

    previousImage = image;
    previousSubject = subject;
    subject = newSubject;
    // Cleared so paint decodes the new subject.
    image = {};
    imageIsLarge = false;

    if (animate && previousImage.isValid() && isShowing())
    {
        fadeStart = juce::Time::getMillisecondCounterHiRes();
        fade = 0.0f;
        startTimerHz (kFadeHz);
    }
    else
    {
        endFade();
    }
    repaint();
}

void ModeArtTile::endFade()
{
    stopTimer();
    previousImage = {};
    previousSubject = {};
    fade = 1.0f;
}

void ModeArtTile::timerCallback()
{
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - fadeStart;
    // 60 ms in gives 0.5.
    fade = static_cast<float> (juce::jlimit (0.0, 1.0, elapsed / kFadeMilliseconds));
    if (fade >= 1.0f)
        endFade();
    repaint();
}

void ModeArtTile::visibilityChanged()
{
    if (! isVisible())
        endFade();
}

void ModeArtTile::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    // A width of 132 at pixel scale 2 is 264, above 151.8, so it is large; at scale 1 it is not.
    const auto large = g.getInternalContext().getPhysicalPixelScaleFactor() * width > kHiResWidth;
    // Decodes again when the subject changes or the pixel scale crosses the threshold; an empty
    // subject keeps a null image.
    if (subject.isNotEmpty() && (image.isNull() || large != imageIsLarge))
    {
        image = modeart::decode (subject, large);
        imageIsLarge = large;
    }

    const auto area = getLocalBounds().toFloat();
    // 5 at width 132, 10 at 264.
    const auto corner = width / kNaturalWidth * kCornerAtNaturalWidth;
    if (previousImage.isValid())
    {
        modeart::drawTile (g, previousImage, area, corner, 1.0f);
        // The new picture is drawn over the old one at the fade's opacity.
        modeart::drawTile (g, image, area, corner, fade);
    }
    else
    {
        modeart::drawTile (g, image, area, corner, 1.0f);
    }
}
} // namespace twv
