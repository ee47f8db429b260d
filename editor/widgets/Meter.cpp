#include "editor/widgets/Meter.h"

#include "editor/look/Colours.h"
#include "editor/look/LookAndFeel.h"
#include "editor/look/Placement.h"

#include <algorithm>
#include <cmath>

namespace twv
{
namespace
{
constexpr float kLowestDb = -100.0f;
constexpr float kDbSpan = -Meter::kFloorDb;
constexpr int kLastGreenLed = 10;
constexpr int kLastOrangeLed = 12;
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
    const float peaks[kColumns] { ring.takePeakInput(), ring.takePeakWet() };
    for (size_t c = 0; c < levels.size(); ++c)
        levels[c] = std::max (levels[c] * kDecayPerFrame, peaks[c]);
}

void Meter::timerCallback()
{
    takePeaks();
    repaint();
}

void Meter::paint (juce::Graphics& g)
{
    const auto placement = placementOf (*this);
    if (placement.element == nullptr)
        return;

    for (int c = 0; c < kColumns; ++c)
    {
        const auto count = litCount (levels[static_cast<size_t> (c)]);
        // The meter sits in a window of the plate, so its LEDs are not raised.
        for (int j = 0; j < count; ++j)
            LookAndFeel::led (g, placement, j + kLedsPerColumn * c, ledColour (j), false);
    }
}
} // namespace twv
