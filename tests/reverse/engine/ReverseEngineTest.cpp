/*
 * Tests ReverseEngine through EngineHarness, which feeds whole signals in 64-sample blocks and
 * records output, window phase and the stopped flag for each absolute sample. Ramps and impulses
 * make each output sample show which input position it came from, so window placement, crossfade
 * gains, freeze, refresh, hold, triggers and host stop are checked against exact sample numbers.
 * Most tests call settleGains first, so the path gains sit at their targets and the start ramp
 * does not blur positions. Later tests cover channel layouts, oversized or empty chunks,
 * non-finite input and settings, and how a unit's deviation reshapes the tape delay's and the
 * hall's parameters.
 */
#include "EngineHarness.h"

#include "core/unit/TidewendUnitTable.h"
#include "rack/RackModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
using reversetest::EngineHarness;
using reversetest::bufferOnly;
using reversetest::impulseAt;
using reversetest::positionRamp;
using Settings = twv::ReverseEngine::Settings;

// 60 ms at 48 kHz is 0.06 × 48000 = 2880 samples; it is the span after a window begins during
// which requests wait and triggers are dropped.
constexpr int kHoldAt48k = 2880;  // 60 ms

// The fixed seed feeds the same samples on every run, so exact comparisons against this noise
// repeat.
std::vector<float> noise (int length, unsigned seed = 7)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
    std::vector<float> v (static_cast<size_t> (length));
    for (auto& x : v)
        x = dist (generator);
    return v;
}

// Gain of step `step` of a fade-in that reaches 1 on its last sample: with crossfade 20, step 0
// gives 1 / 20 = 0.05 and step 19 gives 20 / 20 = 1.
float fadeIn (int step, int crossfade) { return std::min (1.0f, static_cast<float> (step + 1) / static_cast<float> (crossfade)); }

// ---------------------------------------------------------------------------
// Where an impulse comes out: the first window begins once a whole window has been
// recorded and plays it backwards; the k-th sample of a window beginning at b is
// input position b - 1 - k.

struct ImpulseCase
{
    // Input position of the single unit impulse in a 600-sample signal.
    int inputAt;
    std::vector<std::pair<int, float>> outputs;  // position and gain of every copy
};

class ImpulsePositions : public ::testing::TestWithParam<ImpulseCase> {};

TEST_P (ImpulsePositions, ComeOutWhereTheWindowsPutThem)
{
    constexpr int window = 100;
    constexpr int crossfade = 10;
    // Case 91: the window beginning at 100 reaches input 91 at step 100 - 1 - 91 = 8, inside the
    // 10-sample fade-in, so position 108 gets fadeIn (8, 10) = 0.9; the window beginning at 200
    // reaches it at step 199 - 91 = 108, in its tail, so position 308 gets the remaining 0.1.
    const auto& c = GetParam();

    EngineHarness h;
    const Settings s = bufferOnly (window, crossfade);
    h.settleGains (s);
    const auto out = h.run (impulseAt (600, c.inputAt), s);

    for (int i = 0; i < 600; ++i)
    {
        // Copies never share a position here, so the matching entry gives the gain and every
        // unlisted position expects silence.
        float expected = 0.0f;
        for (const auto& [at, gain] : c.outputs)
            if (at == i)
                expected = gain;
        // Exact silence away from the copies; the fades accumulate float steps.
        if (expected == 0.0f)
        {
            ASSERT_EQ (out.left[(size_t) i], 0.0f) << "sample " << i;
            ASSERT_EQ (out.right[(size_t) i], 0.0f) << "sample " << i;
        }
        else
        {
            ASSERT_NEAR (out.left[(size_t) i], expected, 1e-6f) << "sample " << i;
            ASSERT_NEAR (out.right[(size_t) i], expected, 1e-6f) << "sample " << i;
        }
    }
}

// Windows begin at 100, 200, 300 ... from the sample before; each plays its
// 100 samples plus a 10-sample tail that overlaps the next window's fade-in,
// so the newest 10 samples of a window also sound in the previous window's tail.
INSTANTIATE_TEST_SUITE_P (Windows, ImpulsePositions, ::testing::Values (
    ImpulseCase { 0, { { 199, 1.0f } } },                     // oldest sample of the first window: its last
    ImpulseCase { 42, { { 157, 1.0f } } },
    ImpulseCase { 91, { { 108, 0.9f }, { 308, 0.1f } } },     // inside the crossfade: fade-in here, tail there
    ImpulseCase { 99, { { 100, 0.1f }, { 300, 0.9f } } },     // newest sample: the very first output
    ImpulseCase { 150, { { 249, 1.0f } } },                   // second window
    ImpulseCase { 199, { { 200, 0.1f }, { 400, 0.9f } } }));

TEST (ReverseEngine, WindowPhaseRisesThroughEachWindow)
{
    EngineHarness h;
    const Settings s = bufferOnly (100, 10);
    const auto out = h.run (std::vector<float> (300, 0.0f), s);
    // Phase is the count since the last window began over the window length, counting from
    // prepare: sample 50 reads 50 / 100 = 0.5, and it wraps to 0 at 100 and 200 where windows
    // begin.
    EXPECT_EQ (out.phase[0], 0.0f);
    EXPECT_FLOAT_EQ (out.phase[50], 0.5f);
    EXPECT_FLOAT_EQ (out.phase[99], 0.99f);
    EXPECT_EQ (out.phase[100], 0.0f);
    EXPECT_EQ (out.phase[200], 0.0f);
}

TEST (ReverseEngine, DcComesOutAtUnityThroughEveryCrossfade)
{
    constexpr int window = 100;
    constexpr int crossfade = 20;
    EngineHarness h;
    const Settings s = bufferOnly (window, crossfade);
    h.settleGains (s);
    const auto out = h.run (std::vector<float> (1000, 1.0f), s);

    // The first window has no earlier window under it, so its start is the bare fade-in: sample
    // 105 reads fadeIn (5, 20) = 6 / 20 = 0.3.
    for (int j = 0; j < crossfade; ++j)
        EXPECT_FLOAT_EQ (out.left[(size_t) (window + j)], fadeIn (j, crossfade));
    // From the third window on, the previous window has audio under its tail.
    for (int i = 2 * window + crossfade; i < 1000; ++i)
        ASSERT_NEAR (out.left[(size_t) i], 1.0f, 1e-6f) << "sample " << i;
}

TEST (ReverseEngine, PathGainsRiseOverThirtyMillisecondsAfterPrepare)
{
    EngineHarness h;
    // settleGains is not called, so the path gains start the ramp at 0 and climb with the first
    // block.
    const auto out = h.run (std::vector<float> (2000, 1.0f), bufferOnly (500, 10));
    // The 1440-sample ramp starts with the first block; the first window plays from 500.
    EXPECT_EQ (out.left[499], 0.0f);
    // By sample 600 the ramp has taken 601 steps, so unity input comes out at 601 / 1440 ≈ 0.417;
    // at 1700 it has passed 1440 steps and sits at 1.
    EXPECT_NEAR (out.left[600], 601.0f / 1440.0f, 1e-5f);
    EXPECT_NEAR (out.left[1700], 1.0f, 1e-6f);
}

// ---------------------------------------------------------------------------
// Freeze and refresh repeat exact stretches of the recording.

TEST (ReverseEngine, FreezeRepeatsTheWindowThatWasPlaying)
{
    constexpr int window = 100;
    constexpr int crossfade = 10;
    EngineHarness h;
    Settings s = bufferOnly (window, crossfade);
    h.settleGains (s);

    // Freeze from sample 320, inside the window that began at 300 from position 299.
    const auto out = h.run (positionRamp (1000), s, {}, [] (int start, Settings& settings) {
        settings.freeze = start >= 320;
    });

    // Every window from 400 on replays the window that began at 300: step j reads input 299 - j,
    // whose ramp value is 300 - j; the first crossfade steps are skipped because the previous
    // window's tail is mixed in there.
    for (int begin : { 400, 500, 600, 700, 800, 900 })
        for (int j = crossfade; j < window; ++j)
            ASSERT_EQ (out.left[(size_t) (begin + j)], static_cast<float> (300 - j)) << "window " << begin << " step " << j;

    // Once the frozen window follows itself, whole windows repeat bit for bit, fades included.
    for (int j = 0; j < window; ++j)
        ASSERT_EQ (out.left[(size_t) (500 + j)], out.left[(size_t) (800 + j)]);

    // The engine had recorded up to sample 320 when freeze took effect and records nothing after
    // it.
    EXPECT_EQ (h.engine.bufferReverser.written, 320) << "recording pauses while frozen";
}

// Frozen before any window exists: recording goes on until the first window is complete, which
// then plays and is held as any frozen window is.
TEST (ReverseEngine, FreezeFromAFreshStartHoldsTheFirstWindow)
{
    constexpr int window = 100;
    constexpr int crossfade = 10;
    EngineHarness h;
    Settings s = bufferOnly (window, crossfade);
    s.freeze = true;
    h.settleGains (s);
    const auto out = h.run (positionRamp (800), s);

    for (int i = 0; i < window; ++i)
        ASSERT_EQ (out.left[(size_t) i], 0.0f) << "nothing plays before the first window";
    // Each window replays the first recording: step j reads input 99 - j, ramp value 100 - j.
    for (int begin : { 100, 200, 300, 400, 500, 600, 700 })
        for (int j = crossfade; j < window; ++j)
            ASSERT_EQ (out.left[(size_t) (begin + j)], static_cast<float> (window - j)) << "window " << begin << " step " << j;
    for (int j = 0; j < window; ++j)
        ASSERT_EQ (out.left[(size_t) (300 + j)], out.left[(size_t) (600 + j)]);

    EXPECT_EQ (h.engine.bufferReverser.written, window) << "recording pauses once the first window begins";
}

TEST (ReverseEngine, RefreshLongerThanTheWindowReplaysTheSameStart)
{
    constexpr int window = 100;
    EngineHarness h;
    Settings s = bufferOnly (window, 10);
    s.refreshLength = 300;
    h.settleGains (s);
    const auto out = h.run (positionRamp (800), s);

    struct Expect { int begin; int start; };
    // Windows still begin every 100 samples, but their start point moves only when the 300-sample
    // refresh comes round: the windows at 100 and 200 start from 99, those at 300 to 500 from 299,
    // and from 600 on from 599.
    for (const auto& e : { Expect { 100, 99 }, Expect { 200, 99 }, Expect { 300, 299 }, Expect { 400, 299 },
                           Expect { 500, 299 }, Expect { 600, 599 }, Expect { 700, 599 } })
        EXPECT_EQ (out.left[(size_t) (e.begin + 50)], static_cast<float> (e.start - 50 + 1)) << "window at " << e.begin;
}

// ---------------------------------------------------------------------------
// Requests wait for the hold; triggers inside it are lost.

enum class Request { restart, unfreeze };

class HeldRequest : public ::testing::TestWithParam<Request> {};

TEST_P (HeldRequest, BeginsAWindowExactlyWhereTheHoldEnds)
{
    constexpr int window = 6000;
    constexpr int firstBegin = window;
    // The first window begins at 6000, so its hold lasts until 6000 + 2880 = 8880 and a request
    // made at 6400 or 7040 waits until then.
    constexpr int holdEnd = firstBegin + kHoldAt48k;
    EngineHarness h;
    Settings s = bufferOnly (window, 10);
    s.refreshLength = 1000000;  // without a request windows would replay their start
    h.settleGains (s);

    const Request request = GetParam();
    const auto out = h.run (positionRamp (12000), s, {}, [&] (int start, Settings& settings) {
        if (request == Request::restart && start == 6400)
            h.engine.restartRequested.exchange (true);
        if (request == Request::unfreeze)
            settings.freeze = start >= 6400 && start < 7040;
    });

    // The phase is still rising one sample before the hold ends and resets at 8880, so the waiting
    // request begins its window exactly there.
    EXPECT_GT (out.phase[holdEnd - 1], 0.0f);
    EXPECT_EQ (out.phase[holdEnd], 0.0f);
    // The flag is cleared after the restart begins its window; in the unfreeze case it was never
    // raised.
    EXPECT_FALSE (h.engine.restartRequested.load());
    if (request == Request::restart)
        EXPECT_EQ (out.left[holdEnd + 100], static_cast<float> (holdEnd - 100)) << "a restart takes the newest audio";
}

INSTANTIATE_TEST_SUITE_P (Requests, HeldRequest, ::testing::Values (Request::restart, Request::unfreeze));

struct TriggerCase
{
    std::int32_t mode;
    std::vector<int> expectedBegins;  // among the trigger positions 1000, 1960, 5000
};

class Triggers : public ::testing::TestWithParam<TriggerCase> {};

TEST_P (Triggers, BeginWindowsOutsideTheHoldOnly)
{
    // With a 24000-sample window no window begins on its own within the 8000 samples run, so every
    // phase reset comes from a trigger.
    constexpr int window = 24000;
    EngineHarness h;
    Settings s = bufferOnly (window, 4);
    s.triggerMode = GetParam().mode;
    h.settleGains (s);
    const std::vector<int> triggers { 1000, 1960, 5000 };  // 1960 falls 20 ms after 1000
    const auto out = h.run (impulseAt (8000, 990), s, triggers);

    // A trigger that begins a window sets the phase to 0 at its own sample; 1960 is 960 samples
    // after 1000, inside the 2880-sample hold, so it is dropped, and grid mode begins no window at
    // any of these positions.
    for (int t : triggers)
    {
        const bool begins = std::find (GetParam().expectedBegins.begin(), GetParam().expectedBegins.end(), t)
                            != GetParam().expectedBegins.end();
        EXPECT_EQ (out.phase[(size_t) t] == 0.0f, begins) << "trigger at " << t;
    }
    // The window triggered at 1000 reads input 999 - 9 = 990 at step 9, past the 4-sample fade-in,
    // so the impulse comes out whole at 1009.
    if (! GetParam().expectedBegins.empty())
        EXPECT_EQ (out.left[1009], 1.0f) << "the trigger's window plays from the sample before it";
}

INSTANTIATE_TEST_SUITE_P (Modes, Triggers, ::testing::Values (
    TriggerCase { twv::ReverseEngine::triggerGrid, {} },
    TriggerCase { twv::ReverseEngine::triggerTransient, { 1000, 5000 } },
    TriggerCase { twv::ReverseEngine::triggerMidi, { 1000, 5000 } }));

// ---------------------------------------------------------------------------
// Host sync: after the transport stops, two more windows, then a fade to silence.

struct StopCase
{
    bool delayOn;
};

class HostStop : public ::testing::TestWithParam<StopCase> {};

TEST_P (HostStop, EndsInSilenceAfterTheLastWindowsUnlessTheDelayRings)
{
    constexpr int window = 1000;
    constexpr int crossfade = 50;
    constexpr int stopAt = 2560;           // between the windows at 2000 and 3000
    constexpr int lastWindowEnd = 5000;    // 3000 and 4000 still begin, 5000 fades out
    EngineHarness h;
    Settings s = bufferOnly (window, crossfade);
    s.reverbGain = 1.0f;
    // Only the echo is switched per case; the reverb gain is 1 in both.
    s.delayGain = GetParam().delayOn ? 1.0f : 0.0f;
    s.delaySeconds = 0.05;
    s.delayFeedback = 0.5f;
    h.settleGains (s);

    const auto out = h.run (noise (12000), s, {}, [] (int start, Settings& settings) {
        // 2560 is a block start, so running is false from that block on, during the window that
        // began at 2000.
        settings.running = start < stopAt;
    });

    for (int begin : { 3000, 4000 })
        EXPECT_EQ (out.phase[(size_t) begin], 0.0f) << "window at " << begin << " still begins";
    // At 5000 the phase holds at 1 instead of wrapping to 0: no window begins, and the engine
    // reports stopped from that block on.
    EXPECT_EQ (out.phase[lastWindowEnd], 1.0f);
    EXPECT_TRUE (out.stoppedAt[lastWindowEnd]);
    EXPECT_TRUE (h.engine.stopped.load());

    // Silence is expected only after the last window's 50-sample fade-out and the reverb's
    // reported latency have both passed.
    const int silentFrom = lastWindowEnd + crossfade + h.engine.reverb.latency();
    double after = 0.0;
    for (int i = silentFrom; i < 12000; ++i)
        after += std::abs (out.left[(size_t) i]) + std::abs (out.right[(size_t) i]);

    if (GetParam().delayOn)
        EXPECT_GT (after, 0.0) << "the echoes keep ringing";
    else
        EXPECT_EQ (after, 0.0);
    // Output is still nonzero one crossfade earlier, so the silence check is not met by a path
    // that never sounded.
    EXPECT_NE (out.left[(size_t) (silentFrom - crossfade)], 0.0f);
}

INSTANTIATE_TEST_SUITE_P (Paths, HostStop, ::testing::Values (StopCase { false }, StopCase { true }));

TEST (ReverseEngine, PlayingAgainBeginsAWindowAtOnce)
{
    EngineHarness h;
    Settings s = bufferOnly (1000, 50);
    const auto out = h.run (noise (10000), s, {}, [] (int start, Settings& settings) {
        // Running is false from block 1024 until 8000; output is stopped just before 8000, and the
        // phase reset at 8000 shows a window begins on the first playing sample.
        settings.running = start < 1024 || start >= 8000;
    });
    EXPECT_TRUE (out.stoppedAt[7999]);
    EXPECT_FALSE (out.stoppedAt[8000]);
    EXPECT_EQ (out.phase[8000], 0.0f);
}

TEST (ReverseEngine, ExplicitBeginWhileStoppedAllowsOneMoreWindow)
{
    EngineHarness h;
    Settings s = bufferOnly (1000, 50);
    s.running = false;
    const auto out = h.run (noise (12000), s, {}, [&] (int start, Settings&) {
        if (start == 6400)
            h.engine.restartRequested.exchange (true);
    });
    // Stopped after the windows at 1000 and 2000; the restart begins one at 6400,
    // the window end at 7400 one more (the allowance), and 8400 fades out again.
    EXPECT_TRUE (out.stoppedAt[6399]);
    EXPECT_EQ (out.phase[6400], 0.0f);
    EXPECT_EQ (out.phase[7400], 0.0f);
    EXPECT_EQ (out.phase[8400], 1.0f);
    EXPECT_TRUE (h.engine.stopped.load());
}

TEST (ReverseEngine, AlignPhaseEndsTheWindowWhereTheGridSays)
{
    EngineHarness h;
    h.engine.stopped.store (true);
    // Aligning with 300 samples left of a 1000-sample window and of a 4000-sample refresh sets
    // windowPosition to 1000 - 300 = 700 and sinceRefresh to 4000 - 300 = 3700, and clears
    // stopped.
    h.engine.alignPhase (1000, 300, 4000, 300);
    EXPECT_FALSE (h.engine.stopped.load());
    EXPECT_EQ (h.engine.windowPosition, 700);
    EXPECT_EQ (h.engine.sinceRefresh, 3700);

    const auto out = h.run (std::vector<float> (2000, 0.0f), bufferOnly (1000, 10));
    // The phase starts at 700 / 1000 = 0.7, and the next windows begin where those 300 samples run
    // out, at 300 and then 1300.
    EXPECT_FLOAT_EQ (out.phase[0], 0.7f);
    EXPECT_EQ (out.phase[300], 0.0f);
    EXPECT_EQ (out.phase[1300], 0.0f);
}

TEST (ReverseEngine, ShortWindowLastsAtLeastOneCrossfade)
{
    EngineHarness h;
    const auto out = h.run (std::vector<float> (200, 0.0f), bufferOnly (5, 20));
    // The first window begins once 5 samples are recorded; each later one waits
    // until crossfade + 1 samples have passed since the last began.
    EXPECT_EQ (out.phase[5], 0.0f);
    // At 25 the 5-sample window has ended and the phase reads 1; the next window begins 20 + 1 =
    // 21 samples after 5, at 26, and the one after at 26 + 21 = 47.
    EXPECT_EQ (out.phase[25], 1.0f);
    EXPECT_EQ (out.phase[26], 0.0f);
    EXPECT_EQ (out.phase[47], 0.0f);
}

// ---------------------------------------------------------------------------
// Channels, gains and chunk sizes.

TEST (ReverseEngine, MonoCaptureFeedsBothChannelsAndMonoOutputTakesTheLeft)
{
    twv::ReverseEngine engine;
    engine.prepare (48000.0, 64);
    Settings s = bufferOnly (64, 4);
    engine.bufferRamp.setCurrentAndTargetValue (1.0f);

    juce::AudioBuffer<float> mono (1, 64), stereoOut (2, 64), monoOut (1, 64);
    for (int i = 0; i < 64; ++i)
        mono.setSample (0, i, 0.25f);
    stereoOut.clear();
    // A 64-sample window cannot begin until 64 samples are recorded, so this first chunk only
    // records.
    engine.process (mono, stereoOut, 64, s, nullptr, 0);
    monoOut.clear();
    engine.process (mono, monoOut, 64, s, nullptr, 0);  // the first window plays now
    EXPECT_FLOAT_EQ (monoOut.getSample (0, 10), 0.25f);

    // A second engine repeats the same two chunks into stereo output, so both channels of the
    // played window can be compared with the mono result.
    twv::ReverseEngine twin;
    twin.prepare (48000.0, 64);
    twin.bufferRamp.setCurrentAndTargetValue (1.0f);
    twin.process (mono, stereoOut, 64, s, nullptr, 0);
    stereoOut.clear();
    twin.process (mono, stereoOut, 64, s, nullptr, 0);
    EXPECT_FLOAT_EQ (stereoOut.getSample (1, 10), 0.25f);
    EXPECT_EQ (stereoOut.getSample (0, 10), stereoOut.getSample (1, 10));
}

TEST (ReverseEngine, SilentGainsKeepTheRecordersRunning)
{
    EngineHarness h;
    Settings s = bufferOnly (500, 10);
    s.bufferGain = 0.0f;
    h.settleGains (s);
    // Only the buffer path's gain is zeroed; the delay and reverb gains keep the Settings
    // defaults.
    const auto out = h.run (noise (3000), s);
    for (float x : out.left)
        ASSERT_EQ (x, 0.0f);
    // Both reversers record all 3000 samples while the output is silent.
    EXPECT_EQ (h.engine.bufferReverser.written, 3000);
    EXPECT_EQ (h.engine.reverbReverser.written, 3000);
}

TEST (ReverseEngine, ChunkBeyondMaxBlockIsCutAndZeroSamplesAreHarmless)
{
    twv::ReverseEngine engine;
    engine.prepare (48000.0, 64);
    juce::AudioBuffer<float> in (2, 128), out (2, 128);
    in.clear();
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (out.getWritePointer (c), 7.0f, 128);

    const Settings s = bufferOnly (32, 4);
    // A call with 0 samples leaves the output at its fill value and records nothing.
    engine.process (in, out, 0, s, nullptr, 0);
    EXPECT_EQ (out.getSample (0, 0), 7.0f);
    EXPECT_EQ (engine.bufferReverser.written, 0);

    // The engine is prepared for 64 samples, so a 128-sample call handles only the first 64:
    // sample 63 is written with the silent input's 0 and sample 64 keeps the fill value 7.
    engine.process (in, out, 128, s, nullptr, 0);
    EXPECT_EQ (engine.bufferReverser.written, 64);
    EXPECT_EQ (out.getSample (0, 63), 0.0f);
    EXPECT_EQ (out.getSample (0, 64), 7.0f);
}

TEST (ReverseEngine, UnpreparedEngineAndExtremeLengthsAreHarmless)
{
    juce::AudioBuffer<float> in (2, 64), out (2, 64);
    in.clear();
    out.clear();
    {
        twv::ReverseEngine unprepared;
        // The output was cleared beforehand, so it must still read 0 after processing with an
        // engine that was never prepared.
        unprepared.process (in, out, 64, Settings {}, nullptr, 0);
        EXPECT_EQ (out.getSample (0, 0), 0.0f);
    }

    EngineHarness h;
    Settings s;
    // Lengths at the int32 extremes, including a negative refresh, must not stop triggers or
    // recording: the MIDI trigger at 10 still begins a window and all 1000 samples are recorded.
    s.windowLength = std::numeric_limits<std::int32_t>::max();
    s.refreshLength = std::numeric_limits<std::int32_t>::min();
    s.crossfadeLength = std::numeric_limits<std::int32_t>::max();
    s.triggerMode = twv::ReverseEngine::triggerMidi;
    const auto result = h.run (noise (1000), s, { 10, 500 });
    EXPECT_EQ (result.phase[10], 0.0f);
    EXPECT_EQ (h.engine.bufferReverser.written, 1000);
}

TEST (ReverseEngine, ReverbPathIsHeldBackByTheHallsLatency)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        twv::ReverseEngine engine;
        engine.prepare (rate, 256);
        // The check runs at 44.1, 48 and 96 kHz, so a latency that changes with the rate is still
        // matched by reverbDelay.
        EXPECT_EQ (static_cast<int> (engine.reverbDelay.getDelay()), engine.reverb.latency()) << rate;
    }
}

// ---------------------------------------------------------------------------
// Non-finite samples or settings must not poison the echo or the hall.

enum class PathUnderTest { delay, reverb };

class NonFinite : public ::testing::TestWithParam<PathUnderTest> {};

TEST_P (NonFinite, CaptureNeitherCrashesNorSilencesThePathForGood)
{
    EngineHarness h;
    Settings s = bufferOnly (2000, 50);
    // The buffer path is muted, so whatever sounds comes only from the path under test.
    s.bufferGain = 0.0f;
    s.delaySeconds = 0.02;
    s.delayFeedback = 0.4f;
    if (GetParam() == PathUnderTest::delay)
        s.delayGain = 1.0f;
    else
        s.reverbGain = 1.0f;
    h.settleGains (s);

    auto input = noise (20000);
    // NaN, both infinities and the largest finite float arrive on four consecutive samples.
    input[500] = std::numeric_limits<float>::quiet_NaN();
    input[501] = std::numeric_limits<float>::infinity();
    input[502] = -std::numeric_limits<float>::infinity();
    input[503] = std::numeric_limits<float>::max();
    const auto out = h.run (input, s);

    double late = 0.0;
    for (size_t i = 0; i < out.left.size(); ++i)
    {
        ASSERT_TRUE (std::isfinite (out.left[i]) && std::isfinite (out.right[i])) << "sample " << i;
        // 15000 is far past the bad samples at 500 to 503, so a nonzero sum there shows the path
        // still sounds afterwards.
        if (i >= 15000)
            late += std::abs (out.left[i]);
    }
    EXPECT_GT (late, 0.0) << "the path still sounds";
}

INSTANTIATE_TEST_SUITE_P (Paths, NonFinite, ::testing::Values (PathUnderTest::delay, PathUnderTest::reverb));

TEST (ReverseEngine, NonFiniteSettingsFallBackToSafeValues)
{
    EngineHarness h;
    Settings s = bufferOnly (1000, 20);
    s.delayGain = 1.0f;
    s.reverbGain = 1.0f;
    s.delaySeconds = std::numeric_limits<double>::quiet_NaN();
    s.delayFeedback = std::numeric_limits<float>::infinity();
    s.delayDamping = std::numeric_limits<float>::quiet_NaN();
    s.reverbDecay = std::numeric_limits<float>::quiet_NaN();
    // All five settings are bad at once, and each output sample must still be finite.
    s.bufferGain = std::numeric_limits<float>::quiet_NaN();
    const auto out = h.run (noise (6000), s);
    for (size_t i = 0; i < out.left.size(); ++i)
        ASSERT_TRUE (std::isfinite (out.left[i]) && std::isfinite (out.right[i])) << "sample " << i;
}

// ---------------------------------------------------------------------------
// The echo's controls as the tape delay sees them, deviated by the unit.

struct DelayMappingCase
{
    double rate;
    ostrel::unit::Unit unit;
    float feedback;
    double tapeSpan;    // samples of one loop at base speed
    double tapeRate;    // samples per second of the tape
    double regenFactor; // the unit's feedback deviation, 0 for none
    double toneFactor;  // the unit's damping deviation, 0 for none
};

class DelayMapping : public ::testing::TestWithParam<DelayMappingCase> {};

TEST_P (DelayMapping, TimeRegenAndFreqFollowTheTapeAndTheUnit)
{
    const auto& c = GetParam();
    twv::ReverseEngine engine;
    // delayEffect is null when no tape delay is registered, and then there are no parameters to
    // read.
    if (engine.delayEffect == nullptr)
        GTEST_SKIP() << "no tape delay registered";
    const ostrel::unit::UnitCharacter character (&ostrel::unit::tables::Tidewend::table, c.unit, false);
    engine.unit = &character;
    engine.prepare (c.rate, 64);

    Settings s;
    s.delaySeconds = 0.375;
    s.delayFeedback = c.feedback;
    s.delayDamping = 7000.0f;
    // setAirwindows is called after prepare, so the mapping uses the prepared rate.
    engine.setAirwindows (s);

    // For the 48 kHz reference case: 48000 × 0.375 = 18000, 88200 / 18000 = 4.9, (4.9 - 1) / 25 =
    // 0.156, and 0.156 to the power 0.25 ≈ 0.628.
    const double time = std::pow ((c.tapeSpan / (c.rate * 0.375) - 1.0) / 25.0, 0.25);
    double feedback = c.feedback;
    // A deviated unit scales feedback and caps it at 0.95: unit3 turns 1.0 × 1.01049 into 0.95,
    // while the reference unit keeps 1.0 because no factor is applied.
    if (c.regenFactor != 0.0)
        feedback = std::min (0.95, feedback * c.regenFactor);
    double damping = 7000.0;
    if (c.toneFactor != 0.0)
        damping = std::clamp (damping * c.toneFactor, 1000.0, 20000.0);
    // Reference at 48 kHz: 7000 / 48000 ≈ 0.14583, minus 0.0001, over 0.4 ≈ 0.3643, cube root ≈
    // 0.714.
    const double freq = std::cbrt ((damping / c.tapeRate - 0.0001) / 0.4);

    auto& fx = *engine.delayEffect;
    EXPECT_FLOAT_EQ (fx.getParameter (0), static_cast<float> (time));
    // The regeneration parameter is the square root of feedback clamped to [0, 1]: 0.3 gives about
    // 0.548 and the uncapped 1.0 gives 1.
    EXPECT_FLOAT_EQ (fx.getParameter (1), static_cast<float> (std::sqrt (std::clamp (feedback, 0.0, 1.0))));
    EXPECT_FLOAT_EQ (fx.getParameter (2), static_cast<float> (freq));
    EXPECT_EQ (fx.getParameter (3), 0.0f);
    EXPECT_EQ (fx.getParameter (4), 0.0f);
    EXPECT_EQ (fx.getParameter (5), 1.0f);
}

INSTANTIATE_TEST_SUITE_P (RatesAndUnits, DelayMapping, ::testing::Values (
    DelayMappingCase { 48000.0, ostrel::unit::unitReference, 0.3f, 88200.0, 48000.0, 0.0, 0.0 },
    DelayMappingCase { 48000.0, ostrel::unit::unit1, 0.3f, 88200.0, 48000.0, 1.00837, 0.98659 },
    DelayMappingCase { 96000.0, ostrel::unit::unit2, 0.3f, 176400.0, 48000.0, 1.00904, 1.00056 },
    DelayMappingCase { 44100.0, ostrel::unit::unit3, 1.0f, 88200.0, 44100.0, 1.01049, 0.99904 },   // deviated: capped at 0.95
    DelayMappingCase { 44100.0, ostrel::unit::unitReference, 1.0f, 88200.0, 44100.0, 0.0, 0.0 })); // no cap without a deviation

struct DecayCase
{
    ostrel::unit::Unit unit;
    float decay;
    float expected;
};

class ReverbDecay : public ::testing::TestWithParam<DecayCase> {};

TEST_P (ReverbDecay, IsDeviatedOnTheReverberationTimeScale)
{
    const auto& c = GetParam();
    twv::ReverseEngine engine;
    // A fresh engine points at referenceUnit(), so the reference cases below match an engine whose
    // unit was never set.
    EXPECT_EQ (engine.unit, &twv::referenceUnit()) << "the engine starts from the identity unit";
    const ostrel::unit::UnitCharacter character (&ostrel::unit::tables::Tidewend::table, c.unit, false);
    engine.unit = &character;
    engine.prepare (48000.0, 64);

    Settings s;
    s.reverbDecay = c.decay;
    engine.setAirwindows (s);
    // The reference unit passes decay through unchanged, and an out-of-range 1.5 is clamped to 1.
    EXPECT_FLOAT_EQ (engine.reverb.hall().parameters().decay, c.expected);
    // diffusion1 reads 1 whatever the unit or decay.
    EXPECT_EQ (engine.reverb.hall().parameters().diffusion1, 1.0f);
}

float deviatedDecay (double decay, double factor)
{
    // Raises decay to the first power, scales it by the unit's factor, clamps to [0, 1] and raises
    // it to the second power; with decay 1 and unit3's factor 1.02207 the clamp gives 1, so the
    // result is 1.
    return static_cast<float> (std::pow (std::clamp (std::pow (decay, 3.3596505963379806) * factor, 0.0, 1.0), 0.29765));
}

INSTANTIATE_TEST_SUITE_P (Units, ReverbDecay, ::testing::Values (
    DecayCase { ostrel::unit::unitReference, 0.4032f, 0.4032f },
    DecayCase { ostrel::unit::unit1, 0.4032f, deviatedDecay (0.4032f, 0.9826) },
    DecayCase { ostrel::unit::unit3, 0.4032f, deviatedDecay (0.4032f, 1.02207) },
    DecayCase { ostrel::unit::unit3, 1.0f, 1.0f },           // clamped at the longest time
    DecayCase { ostrel::unit::unitReference, 1.5f, 1.0f })); // out of range: clamped

} // namespace
