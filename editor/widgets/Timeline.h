#pragma once

#include "plugin/TimelineRing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace twv
{
// The recent history of the input and wet levels on the panel's screen, one pixel column per
// ring entry with the newest at the right: window starts as marks under the centre line, the
// input level above it, the wet level below, the playhead where the window last wrapped and,
// while frozen, a frame around the window freeze holds. Reads the ring without a lock.
class Timeline : public juce::Component, private juce::Timer
{
public:
    // At most this many of the newest entries show: one entry is always being written.
    static constexpr int kMaxColumns = TimelineRing::kNumEntries - 1;
    static constexpr int kFrameHz = 30;

    explicit Timeline (const TimelineRing& ringToShow);
    ~Timeline() override;

    // The share of the width a window mark covers; the panel sets it every tick.
    float crossfadeFraction = 0.02f;
    // Whether freeze is on; the panel sets it every tick.
    bool freeze = false;

    // What the columns of a timeline `width` pixels wide show, for the ring's write index at the
    // time.
    struct Columns
    {
        int count = 0;          // columns of history
        int playhead = -1;      // the column where the window position last wrapped, or -1
        int frameStart = -1;    // the freeze frame's columns: the window start before the last
        int frameEnd = -1;      // and the last one; -1 when there are not two
    };
    static int columnCountFor (int width) noexcept;
    // The entry column `column` of `count` shows, for the ring's write index at the time.
    static std::uint32_t entryAt (const TimelineRing& ring, int writeIndex, int column, int count) noexcept;
    static Columns columnsOf (const TimelineRing& ring, int writeIndex, int width) noexcept;

    void paint (juce::Graphics&) override;

private:
    void timerCallback() override;

    const TimelineRing& ring;
};
} // namespace twv
