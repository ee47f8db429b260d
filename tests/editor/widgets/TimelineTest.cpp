/*
 * Tests how `Timeline` turns a hand-filled `TimelineRing` into columns and pixels. `RingFixture`
 * writes packed entries straight into the ring, addressing each by its age relative to
 * `writeIndex`. `columnsOf` is checked for its column count, the playhead at the newest window
 * wrap and the freeze frame between the two newest window starts. Painted images then confirm
 * where the levels, the frame and the crossfade marks land.
 */
#include "editor/widgets/Timeline.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kRing = twv::TimelineRing::kNumEntries;

// A ring filled by hand: entry i of the history, counted back from the newest (0 = newest).
struct RingFixture : twv::test::JuceTest
{
    twv::TimelineRing ring;

    void setWriteIndex (int index) { ring.writeIndex.store (index); }

    void setAgo (int ago, float input, float wet, bool mark, float phase)
    {
        // Age 0 is the slot just before writeIndex. The double modulo keeps the index in range
        // when the difference goes negative: with writeIndex 17 and age 20, 17 - 1 - 20 = -4,
        // which becomes kRing - 4.
        const auto index = ((ring.writeIndex.load() - 1 - ago) % kRing + kRing) % kRing;
        ring.entries[static_cast<size_t> (index)].store (twv::TimelineRing::pack (input, wet, mark, phase));
    }

    // Window positions rising by `step` per entry over the whole ring, wrapping where they pass 1.
    void fillRamp (float step)
    {
        // Runs from the oldest age to the newest, so the oldest entry gets position 0 and each
        // newer one gets one more step, keeping only the fractional part.
        for (int ago = kRing - 1; ago >= 0; --ago)
        {
            const auto position = static_cast<float> (kRing - 1 - ago) * step;
            setAgo (ago, 0.0f, 0.0f, false, position - std::floor (position));
        }
    }

    twv::Timeline::Columns columnsFor (int width)
    {
        // Columns for the current write index at the given pixel width.
        return twv::Timeline::columnsOf (ring, ring.writeIndex.load(), width);
    }
};

TEST_F (RingFixture, AWideTimelineShowsThe1023NewestEntries)
{
    setWriteIndex (17);  // the history wraps round the end of the ring
    setAgo (0, 1.0f, 0.0f, false, 0.0f);
    setAgo (1022, 1.0f, 0.0f, false, 0.0f);
    // An entry whose age is kRing - 1 sits in the slot about to be overwritten, and it must stay
    // out of view.
    setAgo (1023, 1.0f, 0.0f, false, 0.0f);  // the entry being written next: never shown

    twv::Timeline timeline { ring };
    timeline.setBounds (0, 0, 1200, 80);
    EXPECT_EQ (columnsFor (1200).count, 1023);

    const auto image = twv::test::paintedAt (timeline);
    twv::test::saveForViewing (image, "timeline-wide", 1);
    // Row 20 is 20 pixels above the 40-pixel centre line of the 80-high view, inside a full-scale
    // input bar.
    const int above = 40 - 20;  // above the centre line, inside a full-scale input bar
    // Newest and oldest shown entries fill columns 1022 and 0; from column 1023 to the right edge
    // only glass remains.
    EXPECT_NE (image.getPixelAt (1022, above), twv::Colours::glass) << "the newest entry is the last column";
    EXPECT_NE (image.getPixelAt (0, above), twv::Colours::glass) << "the oldest shown entry is the first";
    EXPECT_EQ (image.getPixelAt (1023, above), twv::Colours::glass) << "plain glass right of the history";
    EXPECT_EQ (image.getPixelAt (1199, above), twv::Colours::glass);
}

TEST_F (RingFixture, LevelsSitAboveAndBelowTheCentreLine)
{
    setWriteIndex (0);
    // A lone newest entry at full input and wet level, drawn in the last column, 99.
    setAgo (0, 1.0f, 1.0f, false, 0.0f);

    twv::Timeline timeline { ring };
    timeline.setBounds (0, 0, 100, 80);
    const auto image = twv::test::paintedAt (timeline);

    // amp = 80 / 2 - 4: the bars end 4 pixels short of the edges.
    EXPECT_NE (image.getPixelAt (99, 5), twv::Colours::glass);
    EXPECT_EQ (image.getPixelAt (99, 3), twv::Colours::glass);
    // The wet bar hangs below the centre line and is drawn orange; column 98 holds no entry and
    // stays glass.
    EXPECT_TRUE (twv::test::closeTo (image.getPixelAt (99, 60), twv::Colours::orange));
    EXPECT_EQ (image.getPixelAt (99, 77), twv::Colours::glass);
    EXPECT_EQ (image.getPixelAt (98, 5), twv::Colours::glass);
}

TEST_F (RingFixture, NoPlayheadWithoutAWrapInView)
{
    setWriteIndex (300);
    // A step of 0.5 / kRing means the whole ring covers only half a window, so no position wraps
    // and there is no playhead.
    fillRamp (0.5f / kRing);  // a window longer than the whole history
    EXPECT_EQ (columnsFor (600).playhead, -1);
}

TEST_F (RingFixture, ThePlayheadIsTheLastWrap)
{
    setWriteIndex (300);
    fillRamp (1.0f / 100.0f);  // a window every 100 entries
    // A wrap from 0.99 at age 11 down to 0 at age 10 marks a window start.
    setAgo (10, 0.0f, 0.0f, false, 0.0f);
    setAgo (11, 0.0f, 0.0f, false, 0.99f);
    // The ten newer entries rise from 0.01 to 0.1 without wrapping again, so age 10 stays the last
    // wrap, in column 600 - 1 - 10 = 589.
    for (int ago = 0; ago < 10; ++ago)
        setAgo (ago, 0.0f, 0.0f, false, 0.01f * static_cast<float> (10 - ago));

    EXPECT_EQ (columnsFor (600).playhead, 600 - 1 - 10);
}

TEST_F (RingFixture, TheFreezeFrameNeedsTwoWindowStarts)
{
    setWriteIndex (5);
    setAgo (40, 0.0f, 0.0f, true, 0.0f);
    // A single window start gives no frame, which needs two.
    EXPECT_EQ (columnsFor (200).frameStart, -1) << "one start in view";

    setAgo (140, 0.0f, 0.0f, true, 0.0f);
    setAgo (250, 0.0f, 0.0f, true, 0.0f);  // beyond the view
    const auto columns = columnsFor (200);
    // The two newest starts in view, ages 140 and 40, bound the frame at columns 59 and 159; the
    // mark at age 250 lies past the 200 columns and is ignored.
    EXPECT_EQ (columns.frameStart, 200 - 1 - 140);
    EXPECT_EQ (columns.frameEnd, 200 - 1 - 40);

    twv::Timeline timeline { ring };
    timeline.setBounds (0, 0, 200, 60);
    timeline.freeze = true;
    const auto frozen = twv::test::paintedAt (timeline);
    twv::test::saveForViewing (frozen, "timeline-freeze-frame", 3);
    // Column 120 lies inside the frame, so its top row takes the accent colour only while frozen.
    EXPECT_TRUE (twv::test::closeTo (frozen.getPixelAt (120, 1), twv::Colours::accent, 30)) << "the frame's top";
    timeline.freeze = false;
    EXPECT_NE (twv::test::paintedAt (timeline).getPixelAt (120, 1), frozen.getPixelAt (120, 1));
}

TEST_F (RingFixture, ATinyCrossfadeStillDrawsTwoPixelMarks)
{
    setWriteIndex (0);
    // Column 200 - 1 - 99 = 100.
    setAgo (99, 0.0f, 0.0f, true, 0.0f);  // column 100 of 200

    twv::Timeline timeline { ring };
    timeline.setBounds (0, 0, 200, 60);
    // 0.001 of a 200-pixel width is 0.2 pixels, less than one column.
    timeline.crossfadeFraction = 0.001f;  // 0.2 pixels
    const auto image = twv::test::paintedAt (timeline);

    const int row = 10;
    // Even so, the mark covers columns 99 and 100, and its neighbours 98 and 101 stay glass.
    EXPECT_EQ (image.getPixelAt (99, row), twv::Colours::screenGrid);
    EXPECT_EQ (image.getPixelAt (100, row), twv::Colours::screenGrid);
    EXPECT_EQ (image.getPixelAt (98, row), twv::Colours::glass);
    EXPECT_EQ (image.getPixelAt (101, row), twv::Colours::glass);
}

TEST_F (RingFixture, AnEmptyTimelineDrawsNoColumns)
{
    // Zero or negative widths give no columns.
    EXPECT_EQ (columnsFor (0).count, 0);
    EXPECT_EQ (columnsFor (-5).count, 0);
}
} // namespace
