#include "reverse/TransientTrigger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kChunk = 4096;

// Runs `total` samples of `signal` (channel, sample) -> value through the detector in chunks and
// returns every trigger as an absolute sample index.
std::vector<int> detect (twv::TransientTrigger& trigger, int channels, int total, float sensitivity,
                         const std::function<float (int, int)>& signal, int chunk = kChunk, int maxOffsets = 64)
{
    std::vector<int> found;
    std::vector<int> offsets (static_cast<size_t> (std::max (1, maxOffsets)));
    juce::AudioBuffer<float> capture (channels, chunk);
    for (int start = 0; start < total; start += chunk)
    {
        const int n = std::min (chunk, total - start);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < n; ++i)
                capture.setSample (c, i, signal (c, start + i));
        const int count = trigger.process (capture, n, sensitivity, offsets.data(), maxOffsets);
        for (int k = 0; k < count; ++k)
            found.push_back (start + offsets[static_cast<size_t> (k)]);
    }
    return found;
}

twv::TransientTrigger prepared (int maxBlock = kChunk)
{
    twv::TransientTrigger t;
    t.prepare (kRate, maxBlock);
    return t;
}

TEST (TransientTrigger, ThresholdFollowsSensitivity)
{
    // A level that steps up by `ratio` after a settled second. The fast follower reaches the new
    // level within a millisecond while the slow one has barely moved, so the shaper's gain peaks
    // at about x1.7 for a step of 4, x2.6 for 12 and x4.5 for 200; the threshold is 12 dB
    // (x3.98) at 0 % and 2 dB (x1.26) at 100 %.
    struct Case { float ratio, sensitivity; bool fires; };
    const Case cases[] = {
        { 4.0f, 100.0f, true },
        { 4.0f, 0.0f, false },
        { 4.0f, 150.0f, true },   // above 100 acts as 100
        { 12.0f, 50.0f, true },   // 7 dB = x2.24
        { 12.0f, 0.0f, false },
        { 12.0f, -20.0f, false }, // below 0 acts as 0
        { 200.0f, 0.0f, true },
        { 1.3f, 100.0f, false },
    };
    for (const auto& c : cases)
    {
        auto trigger = prepared();
        const int step = 48000;
        const auto found = detect (trigger, 2, step + 9600, c.sensitivity, [&] (int, int i) {
            return i < step ? 0.01f : 0.01f * c.ratio;
        });
        ASSERT_FALSE (found.empty());
        EXPECT_EQ (found.front(), 0); // the level after silence is itself an onset
        const bool stepFired = found.size() > 1 && found[1] >= step;
        EXPECT_EQ (stepFired, c.fires) << "ratio " << c.ratio << " at " << c.sensitivity << " %";
        EXPECT_LE (found.size(), 2u);
    }
}

TEST (TransientTrigger, ClicksAndTones)
{
    struct Case { const char* name; int channels; std::function<float (int, int)> signal; std::vector<int> expected; };
    const Case cases[] = {
        { "click after silence", 2, [] (int, int i) { return i == 1000 ? 0.5f : 0.0f; }, { 1000 } },
        { "click quieter than -60 dB", 2, [] (int, int i) { return i == 1000 ? 0.0009f : 0.0f; }, {} },
        { "click on the right only", 2, [] (int c, int i) { return c == 1 && i == 5000 ? -0.5f : 0.0f; }, { 5000 } },
        { "mono click", 1, [] (int, int i) { return i == 5000 ? 0.5f : 0.0f; }, { 5000 } },
        { "steady tone fires once", 2,
          [] (int, int i) { return i < 300 ? 0.0f : 0.5f * std::sin (2.0f * 3.14159265f * 1000.0f * static_cast<float> (i - 300) / 48000.0f + 0.5f); },
          { 300 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto trigger = prepared();
        EXPECT_EQ (detect (trigger, c.channels, 3 * 48000, 50.0f, c.signal), c.expected);
    }
}

TEST (TransientTrigger, MonoCaptureIsBothChannels)
{
    const auto signal = [] (int, int i) {
        const float burst = (i / 2400) % 4 == 0 ? 0.6f : 0.01f;
        return burst * std::sin (0.05f * static_cast<float> (i));
    };
    auto mono = prepared();
    auto stereo = prepared();
    const auto fromMono = detect (mono, 1, 48000, 80.0f, signal);
    const auto fromStereo = detect (stereo, 2, 48000, 80.0f, signal);
    EXPECT_GT (fromMono.size(), 1u);
    EXPECT_EQ (fromMono, fromStereo);
}

TEST (TransientTrigger, AtMost64PerCallAndTheStateStillAdvances)
{
    // Bursts of 40 loud samples every 240, with a quiet but audible floor in between so the
    // detector re-arms: about 136 onsets in one call of 32768 samples.
    const auto signal = [] (int, int i) { return i % 240 < 40 ? 0.5f : 0.002f; };
    constexpr int length = 32768;

    auto unlimited = prepared (length);
    const auto all = detect (unlimited, 2, length, 100.0f, signal, length, 1000);
    ASSERT_GT (all.size(), 64u);

    auto limited = prepared (length);
    const auto first = detect (limited, 2, length, 100.0f, signal, length, 64);
    ASSERT_EQ (first.size(), 64u);
    EXPECT_TRUE (std::equal (first.begin(), first.end(), all.begin()));

    // The next call goes on where the detector stands, just as the unlimited one does.
    const auto nextLimited = detect (limited, 2, 2400, 100.0f, [&] (int c, int i) { return signal (c, length + i); }, 2400, 64);
    const auto nextAll = detect (unlimited, 2, 2400, 100.0f, [&] (int c, int i) { return signal (c, length + i); }, 2400, 64);
    EXPECT_EQ (nextLimited, nextAll);
    EXPECT_FALSE (nextAll.empty());
}

TEST (TransientTrigger, OnlyAnAudibleFallReArms)
{
    // Silence between two clicks neither fires nor re-arms, so the second click is lost until
    // something audible has let the gain fall or prepare re-arms the detector.
    const auto clicks = [] (int, int i) { return i == 1000 || i == 30000 ? 0.5f : 0.0f; };
    auto trigger = prepared();
    EXPECT_EQ (detect (trigger, 2, 48000, 50.0f, clicks), std::vector<int> { 1000 });
    EXPECT_EQ (detect (trigger, 2, 48000, 50.0f, clicks), std::vector<int> {});
    trigger.prepare (kRate, kChunk);
    EXPECT_EQ (detect (trigger, 2, 48000, 50.0f, clicks), std::vector<int> { 1000 });

    // A quiet but audible floor lets the gain fall back below the re-arm level between clicks.
    const auto overFloor = [] (int, int i) { return i == 1000 || i == 30000 ? 0.5f : 0.002f; };
    auto floored = prepared();
    const auto found = detect (floored, 2, 48000, 50.0f, overFloor);
    EXPECT_EQ (found, (std::vector<int> { 0, 1000, 30000 }));
}

TEST (TransientTrigger, LooksAtNoMoreThanThePreparedSize)
{
    auto trigger = prepared (256);
    std::vector<int> offsets (64);
    juce::AudioBuffer<float> capture (2, 1024);
    capture.clear();
    for (int c = 0; c < 2; ++c)
        capture.setSample (c, 600, 0.5f);
    EXPECT_EQ (trigger.process (capture, 1024, 50.0f, offsets.data(), 64), 0);
    capture.clear();
    for (int c = 0; c < 2; ++c)
        capture.setSample (c, 200, 0.5f);
    ASSERT_EQ (trigger.process (capture, 1024, 50.0f, offsets.data(), 64), 1);
    EXPECT_EQ (offsets[0], 200);
}
} // namespace
