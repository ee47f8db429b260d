/*
 * Tests TimelineRing, which folds audio into fixed-size buckets and stores one packed 32-bit entry
 * per closed bucket in a circular array. From the helpers below, bits 0 to 11 hold the input level
 * code, bits 12 to 23 the wet level code, bit 24 a window-start mark, and the bits above that a
 * phase code. write gathers samples into the open bucket across calls and takes peak magnitudes.
 * When a bucket fills, it stores an entry and advances writeIndex. Separate running peaks are read
 * and reset by takePeakInput and takePeakWet, and they keep rising even while the engine is
 * stopped.
 */
#include "plugin/TimelineRing.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using twv::TimelineRing;

constexpr std::uint32_t inputCode (std::uint32_t e) { return e & 0xfffu; }
constexpr std::uint32_t wetCode (std::uint32_t e) { return (e >> 12) & 0xfffu; }
constexpr bool markBit (std::uint32_t e) { return ((e >> 24) & 1u) != 0; }
constexpr std::uint32_t phaseCode (std::uint32_t e) { return e >> 25; }

TEST (TimelineRing, PacksLevelsMarkAndPhase)
{
    // The phase code is phase * 127 truncated and clamped: 0.5 gives 63.5, stored as 63, and 0.999
    // gives 126. Levels and phases above or below their range clamp to the end codes.
    struct Case { float input, wet; bool mark; float phase; std::uint32_t in, out, phaseBits; };
    const Case cases[] = {
        { 0.0f, 0.0f, false, 0.0f, 0, 0, 0 },
        { 0.25f, 1.0f, true, 0.5f, 2047, 4095, 63 },
        { 1.0f, 0.25f, false, 1.0f, 4095, 2047, 127 },
        { 3.0f, -1.0f, false, 1.5f, 4095, 0, 127 }, // out of range clamps
        { 0.01f, 0.0001f, true, 0.999f, 409, 40, 126 },
    };
    for (const auto& c : cases)
    {
        const auto e = TimelineRing::pack (c.input, c.wet, c.mark, c.phase);
        EXPECT_EQ (inputCode (e), c.in) << c.input;
        EXPECT_EQ (wetCode (e), c.out) << c.wet;
        EXPECT_EQ (markBit (e), c.mark);
        EXPECT_EQ (phaseCode (e), c.phaseBits) << c.phase;
    }
}

TEST (TimelineRing, BucketSizeFollowsTheWindow)
{
    struct Case { int window, size; };
    // The cases agree with window / 160, but never below 1: 319 gives 1, 320 gives 2 and 48000
    // gives 300.
    for (const auto& c : { Case { 0, 1 }, Case { 1, 1 }, Case { 319, 1 }, Case { 320, 2 }, Case { 48000, 300 },
                           Case { 768000, 4800 } })
        EXPECT_EQ (TimelineRing::bucketSizeFor (c.window), c.size) << c.window;
}

struct Ring : ::testing::Test
{
    // Writes one chunk of `n` samples with constant levels and the given phases.
    void write (std::vector<float> phases, float input, float wet, int bucket, bool stopped = false)
    {
        const auto n = phases.size();
        std::vector<float> in (n, input), out (n, wet);
        // The last sample is negated so each case also checks that levels are taken as magnitudes.
        in.back() = -input; // levels are magnitudes
        ring.write (in.data(), out.data(), phases.data(), static_cast<int> (n), static_cast<int> (n), bucket, stopped);
    }

    std::uint32_t newest (int k = 1) const
    {
        // Reads the k-th newest entry. kNumEntries is added before the modulo so that writeIndex -
        // k cannot go negative just after a wrap.
        return ring.entries[static_cast<size_t> ((ring.writeIndex.load() - k + TimelineRing::kNumEntries)
                                                 % TimelineRing::kNumEntries)]
            .load();
    }

    TimelineRing ring;
};

TEST_F (Ring, MarksWindowStarts)
{
    struct Case { const char* name; std::vector<float> phases; int bucket; std::vector<bool> marks; std::vector<std::uint32_t> phaseCodes; };
    // An entry is marked when its bucket holds a window start: either the chunk's first sample at
    // phase 0, or a sample whose phase drops below the one before it. Its phase code is taken from
    // the bucket's last sample. In case two, with buckets of three, the first bucket ends at 0.9
    // (code 114), and the second starts at the wrap to 0.05 and ends at 0.15 (code 19).
    const Case cases[] = {
        { "begins on the chunk's first sample", { 0.0f, 0.1f, 0.2f, 0.3f }, 4, { true }, { 38 } },
        { "begins inside the chunk", { 0.7f, 0.8f, 0.9f, 0.05f, 0.1f, 0.15f }, 3, { false, true }, { 114, 19 } },
        { "a small first phase is no start", { 0.001f, 0.002f }, 2, { false }, { 0 } },
        { "both in one bucket: one bit", { 0.0f, 0.5f, 0.0f, 0.5f }, 4, { true }, { 63 } },
        { "bucket of one sample", { 0.9f, 0.0f, 0.5f }, 1, { false, true, false }, { 114, 0, 63 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ring.clear();
        write (c.phases, 0.5f, 0.25f, c.bucket);
        ASSERT_EQ (ring.writeIndex.load(), static_cast<int> (c.marks.size()));
        for (size_t k = 0; k < c.marks.size(); ++k)
        {
            const auto e = ring.entries[k].load();
            EXPECT_EQ (markBit (e), c.marks[k]) << k;
            EXPECT_EQ (phaseCode (e), c.phaseCodes[k]) << k;
            EXPECT_EQ (inputCode (e), TimelineRing::levelCode (0.5f));
            EXPECT_EQ (wetCode (e), 2047u);
        }
    }
}

TEST_F (Ring, OpenBucketCarriesAcrossChunks)
{
    // A bucket of 5 stays open after three samples, so no entry is written yet.
    write ({ 0.2f, 0.3f, 0.4f }, 0.25f, 0.0f, 5);
    EXPECT_EQ (ring.writeIndex.load(), 0);
    // The bucket closes on this chunk's second sample. Its peaks span both chunks (0.25 in and 1.0
    // wet), and the chunk's third sample stays open in a new bucket.
    write ({ 0.5f, 0.6f, 0.7f }, 0.01f, 1.0f, 5);
    ASSERT_EQ (ring.writeIndex.load(), 1);
    EXPECT_EQ (inputCode (newest()), 2047u); // the quiet second chunk does not hide the first's peak
    EXPECT_EQ (wetCode (newest()), 4095u);
    EXPECT_EQ (phaseCode (newest()), 76u); // 0.6 at the closing sample
    EXPECT_FALSE (markBit (newest()));
    // A shorter window can make the size smaller than the samples already gathered.
    write ({ 0.8f }, 0.0f, 0.0f, 1);
    EXPECT_EQ (ring.writeIndex.load(), 2);
    EXPECT_EQ (inputCode (newest()), TimelineRing::levelCode (0.01f)); // only the sample after the close
}

TEST_F (Ring, StoppedEngineKeepsTheIndexWhilePeaksRise)
{
    write ({ 0.1f, 0.2f }, 0.1f, 0.2f, 1);
    EXPECT_EQ (ring.writeIndex.load(), 2);
    EXPECT_FLOAT_EQ (ring.takePeakInput(), 0.1f);
    EXPECT_FLOAT_EQ (ring.takePeakWet(), 0.2f);
    EXPECT_EQ (ring.takePeakInput(), 0.0f); // nothing closed since the take

    const auto before = ring.entries[2].load();
    // With stopped set, no entry is written and the index stays, yet the running peaks still take
    // the block's levels.
    write ({ 0.3f, 0.4f, 0.5f, 0.6f }, 0.7f, 0.3f, 2, true);
    EXPECT_EQ (ring.writeIndex.load(), 2);
    EXPECT_EQ (ring.entries[2].load(), before);
    EXPECT_FLOAT_EQ (ring.takePeakInput(), 0.7f);
    EXPECT_FLOAT_EQ (ring.takePeakWet(), 0.3f);

    // Peaks only ever rise between takes.
    write ({ 0.1f }, 0.9f, 0.1f, 1);
    write ({ 0.1f }, 0.2f, 0.05f, 1);
    EXPECT_FLOAT_EQ (ring.takePeakInput(), 0.9f);
    EXPECT_FLOAT_EQ (ring.takePeakWet(), 0.1f);
}

TEST_F (Ring, WrapsAndNeverLeavesItsRange)
{
    // Each write closes one bucket, so after kNumEntries + 6 writes the index has wrapped round to
    // 6. The expected phase uses 1029 for the last k, which matches only when kNumEntries is 1024;
    // 29 / 100 * 127 truncates to 36.
    for (int k = 0; k < TimelineRing::kNumEntries + 6; ++k)
        write ({ static_cast<float> (k % 100) / 100.0f }, 0.0f, 0.0f, 1);
    EXPECT_EQ (ring.writeIndex.load(), 6);
    EXPECT_EQ (phaseCode (newest()), static_cast<std::uint32_t> ((1029 % 100) / 100.0f * 127.0f));
}

TEST_F (Ring, WithoutPhasesEveryChunkStartIsMarked)
{
    const float in[] = { 0.5f, 0.5f, 0.5f };
    // A phase count of 0 with a null phase array: the chunk's first sample counts as a window
    // start, and the phase code is 0.
    ring.write (in, in, nullptr, 0, 3, 3, false);
    ASSERT_EQ (ring.writeIndex.load(), 1);
    EXPECT_TRUE (markBit (ring.entries[0].load()));
    EXPECT_EQ (phaseCode (ring.entries[0].load()), 0u);
}

TEST_F (Ring, ClearEmptiesEverything)
{
    // The bucket of 2 leaves one sample open, so clear is shown to reset the open bucket's count,
    // peak and mark as well as the stored entries.
    write ({ 0.1f, 0.2f, 0.3f }, 0.5f, 0.5f, 2);
    ring.clear();
    EXPECT_EQ (ring.writeIndex.load(), 0);
    EXPECT_EQ (ring.entries[0].load(), 0u);
    EXPECT_EQ (ring.takePeakInput(), 0.0f);
    EXPECT_EQ (ring.bucketCount, 0);
    EXPECT_EQ (ring.bucketPeakInput, 0.0f);
    EXPECT_FALSE (ring.bucketMark);
}
} // namespace
