/*
 * Runs a 30 Hz timer that takes the ring's input and wet peaks, keeps a decaying level per column
 * and repaints. paint turns each level into a count of lit LEDs, bottom first. For each lit LED it
 * copies a picture drawn once by the look's led routine. preparePictures rebuilds all 28 pictures
 * only when the placement or the display's pixel scale changes.
 */
#include "editor/widgets/Meter.h"

#include "editor/look/Colours.h"
#include "editor/look/LookAndFeel.h"
#include "editor/LayoutTables.h"
#include "editor/look/Placement.h"

#include <algorithm>
#include <cmath>

namespace twv
{
namespace
{
constexpr float kLowestDb = -100.0f;
// 48 dB, so each of the 14 LEDs spans about 3.43 dB.
constexpr float kDbSpan = -Meter::kFloorDb;
// Bottom-first indexes: 0 to 10 green, 11 and 12 orange, 13 red.
constexpr int kLastGreenLed = 10;
constexpr int kLastOrangeLed = 12;
// How far an LED's glow reaches from its centre, in panel units.
constexpr float kLedReach = 7.0f;
} // namespace

Meter::Meter (const TimelineRing& ringToRead) : ring (ringToRead)
{
    setInterceptsMouseClicks (false, false);
    setVisible (true);
    startTimerHz (kFrameHz);
}

Meter::~Meter() = default;

int Meter::litCount (float level) noexcept
{
    // Written as "not greater" so a NaN, which compares false, gets 0 along with zero and
    // negatives.
    if (! (level > 0.0f))
        return 0;

    const auto decibels = std::max (20.0f * std::log10 (level), kLowestDb);
    // Capped before the conversion, so an infinite level cannot overflow it.
    const auto count = std::min (std::ceil ((decibels - kFloorDb) / kDbSpan * static_cast<float> (kLedsPerColumn)),
                                 static_cast<float> (kLedsPerColumn));
    return count > 0.0f ? static_cast<int> (count) : 0;
}

juce::Colour Meter::ledColour (int j) noexcept
{
    if (j <= kLastGreenLed)
        return Colours::ledGreen;
    if (j <= kLastOrangeLed)
        return Colours::orange;
    return Colours::red;
}

void Meter::takePeaks() noexcept
{
    // Input first, then wet, matching the column order.
    const float peaks[kColumns] { ring.takePeakInput(), ring.takePeakWet() };
    for (size_t c = 0; c < levels.size(); ++c)
        levels[c] = std::max (levels[c] * kDecayPerFrame, peaks[c]);
}

void Meter::timerCallback()
{
    takePeaks();
    repaint();
}

void Meter::preparePictures (const Placement& placement, float pixelScale)
{
    // The element is compared by pointer.
    if (placement.bounds == picturedBounds && placement.scale == picturedScale && pixelScale == picturedPixelScale
        && placement.element == picturedElement)
        return;

    picturedBounds = placement.bounds;
    picturedScale = placement.scale;
    picturedPixelScale = pixelScale;
    picturedElement = placement.element;

    const auto reach = kLedReach * placement.scale;
    for (int index = 0; index < static_cast<int> (pictures.size()); ++index)
    {
        auto& picture = pictures[static_cast<size_t> (index)];
        // Cleared first, so an LED with no layout row keeps an invalid image that paint skips.
        picture = {};
        const auto* row = findLed (placement.element->id, index);
        if (row == nullptr)
            continue;

        // Whole device pixels around the centre, so the copy lands on the pixels the disc covers.
        const auto centre = placement.map ({ row->x, row->y }) * pixelScale;
        // Reach 7 at scale 1 with pixel scale 2 and centre x 100.3 gives corner 85 and side 31,
        // covering up to 116 past the disc's 114.3. The extra pixel on each side absorbs the floor
        // and ceil.
        const juce::Point<float> corner { std::floor (centre.x - reach * pixelScale) - 1.0f,
                                          std::floor (centre.y - reach * pixelScale) - 1.0f };
        const auto side = static_cast<int> (std::ceil (2.0f * reach * pixelScale)) + 3;

        picture.image = juce::Image (juce::Image::ARGB, side, side, true);
        picture.topLeft = corner / pixelScale;
        juce::Graphics g (picture.image);
        // Maps panel coordinates into the image, so the look draws the LED at its usual place.
        g.addTransform (juce::AffineTransform::scale (pixelScale).translated (-corner));
        // The meter sits in a window of the plate, so its LEDs are not raised.
        LookAndFeel::led (g, placement, index, ledColour (index % kLedsPerColumn), false);
    }
}

void Meter::paint (juce::Graphics& g)
{
    const auto placement = placementOf (*this);
    if (placement.element == nullptr)
        return;

    const auto pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    preparePictures (placement, pixelScale);

    for (int c = 0; c < kColumns; ++c)
    {
        const auto count = litCount (levels[static_cast<size_t> (c)]);
        for (int j = 0; j < count; ++j)
        {
            // Column 1 uses pictures 14 to 27.
            const auto& picture = pictures[static_cast<size_t> (j + kLedsPerColumn * c)];
            if (picture.image.isValid())
                g.drawImageTransformed (picture.image, juce::AffineTransform::scale (1.0f / pixelScale)
                                                           .translated (picture.topLeft));
        }
    }
}
} // namespace twv
