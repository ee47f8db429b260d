/*
 * Paints a scrolling view of a ring of packed 32-bit entries filled by another thread, one pixel
 * column per entry with the oldest at the left. Input level rises from a centre line and wet level
 * falls below it. Flagged entries become mark bars, and the column where the phase field wraps
 * becomes the playhead. While freeze is set, the span between the last two marks is framed. A
 * kFrameHz timer repaints it, and each pass reads the ring with relaxed loads and no lock.
 */
#include "editor/widgets/Timeline.h"

#include "editor/look/Colours.h"

#include <algorithm>

namespace twv
{
namespace
{
constexpr float kMinMarkWidth = 2.0f;
constexpr float kEdgeInset = 1.0f;      // marks, playhead and frame leave a pixel at top and bottom
constexpr float kLevelHeadroom = 4.0f;  // a full-scale level stops this short of the edge
constexpr float kCentreLineBrighter = 0.3f;
constexpr float kInputAlpha = 0.75f;
constexpr float kFrameThickness = 1.0f;

constexpr float kLevelScale = 1.0f / static_cast<float> (TimelineRing::kLevelMax);
constexpr float kPhaseScale = 1.0f / static_cast<float> (TimelineRing::kPhaseMax);

float inputOf (std::uint32_t entry) noexcept
{
    // Stored levels run 0..kLevelMax and are scaled to 0..1 and squared, so a stored half level
    // draws at a quarter of the height.
    const auto a = static_cast<float> (entry & TimelineRing::kLevelMax) * kLevelScale;
    return a * a;
}

float wetOf (std::uint32_t entry) noexcept
{
    const auto b = static_cast<float> ((entry >> TimelineRing::kWetShift) & TimelineRing::kLevelMax) * kLevelScale;
    return b * b;
}

bool hasMark (std::uint32_t entry) noexcept
{
    return ((entry >> TimelineRing::kMarkShift) & 1u) != 0;
}

float phaseOf (std::uint32_t entry) noexcept
{
    return static_cast<float> ((entry >> TimelineRing::kPhaseShift) & TimelineRing::kPhaseMax) * kPhaseScale;
}
} // namespace

Timeline::Timeline (const TimelineRing& ringToShow) : ring (ringToShow)
{
    setInterceptsMouseClicks (false, false);
    setVisible (true);
    startTimerHz (kFrameHz);
}

Timeline::~Timeline() = default;

void Timeline::timerCallback()
{
    repaint();
}

// One column per pixel, at most kMaxColumns, and none for zero or negative widths.
int Timeline::columnCountFor (int width) noexcept
{
    return std::clamp (width, 0, kMaxColumns);
}

std::uint32_t Timeline::entryAt (const TimelineRing& ring, int writeIndex, int column, int count) noexcept
{
    // Column 0 sits count entries before the write index, and the second modulo makes the index
    // non-negative. For example, writeIndex 3, count 10 and column 0 give -7, which becomes
    // kNumEntries minus 7 on a ring of more than 7 entries.
    const auto index = ((writeIndex - count + column) % TimelineRing::kNumEntries + TimelineRing::kNumEntries)
                       % TimelineRing::kNumEntries;
    return ring.entries[static_cast<size_t> (index)].load (std::memory_order_relaxed);
}

Timeline::Columns Timeline::columnsOf (const TimelineRing& ring, int writeIndex, int width) noexcept
{
    Columns columns;
    columns.count = columnCountFor (width);

    // Starts below any stored phase, so column 0 never counts as a wrap.
    float previousPhase = -1.0f;
    int lastStart = -1;
    int startBefore = -1;
    for (int j = 0; j < columns.count; ++j)
    {
        const auto entry = entryAt (ring, writeIndex, j, columns.count);
        const auto phase = phaseOf (entry);
        // A later wrap overwrites an earlier one, so the playhead is the last wrap in view.
        if (phase < previousPhase)
            columns.playhead = j;
        previousPhase = phase;

        if (hasMark (entry))
        {
            // The last two marked columns bound the frame; with fewer than two marks, no frame is
            // set.
            startBefore = lastStart;
            lastStart = j;
        }
    }

    if (startBefore >= 0 && lastStart > startBefore)
    {
        columns.frameStart = startBefore;
        columns.frameEnd = lastStart;
    }
    return columns;
}

void Timeline::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto x = bounds.getX();
    const auto y = bounds.getY();
    const auto w = bounds.getWidth();
    const auto h = bounds.getHeight();
    const auto mid = y + h / 2.0f;

    g.setColour (Colours::glass);
    g.fillRect (bounds);

    // The write index is read once, so every column of a pass belongs to the same moment; an
    // entry the audio thread rewrites meanwhile is at most one frame stale.
    const auto count = columnCountFor (getWidth());
    const auto writeIndex = ring.writeIndex.load (std::memory_order_relaxed);

    // The crossfade's share of the width, at least two pixels, centred on the marked column.
    const auto markWidth = std::max (w * crossfadeFraction, kMinMarkWidth);
    g.setColour (Colours::screenGrid);
    for (int j = 0; j < count; ++j)
        if (hasMark (entryAt (ring, writeIndex, j, count)))
            g.fillRect (static_cast<float> (j) - markWidth / 2.0f, y + kEdgeInset, markWidth, h - 2.0f * kEdgeInset);

    g.setColour (Colours::screenGrid.brighter (kCentreLineBrighter));
    g.fillRect (x, mid, w, 1.0f);

    const auto amp = h / 2.0f - kLevelHeadroom;
    g.setColour (Colours::screenText.withAlpha (kInputAlpha));
    for (int j = 0; j < count; ++j)
    {
        const auto level = inputOf (entryAt (ring, writeIndex, j, count)) * amp;
        if (level > 0.0f)
            g.fillRect (static_cast<float> (j), mid - level, 1.0f, level);
    }
    g.setColour (Colours::orange);
    for (int j = 0; j < count; ++j)
    {
        const auto level = wetOf (entryAt (ring, writeIndex, j, count)) * amp;
        if (level > 0.0f)
            g.fillRect (static_cast<float> (j), mid + 1.0f, 1.0f, level);
    }

    const auto columns = columnsOf (ring, writeIndex, getWidth());
    if (columns.playhead >= 0)
    {
        g.setColour (Colours::screenText);
        g.fillRect (static_cast<float> (columns.playhead), y + kEdgeInset, 1.0f, h - 2.0f * kEdgeInset);
    }

    if (freeze && columns.frameStart >= 0)
    {
        g.setColour (Colours::accent);
        g.drawRect (juce::Rectangle<float> (static_cast<float> (columns.frameStart), y + kEdgeInset,
                                            static_cast<float> (columns.frameEnd - columns.frameStart),
                                            h - 2.0f * kEdgeInset),
                    kFrameThickness);
    }
}
} // namespace twv
