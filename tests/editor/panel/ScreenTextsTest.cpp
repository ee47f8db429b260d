/*
 * Tests the screen text composer. compose turns one Inputs record into value and subtext strings
 * for the window length, the refresh, the reverb, the latency and the readout, and smaller helpers
 * are checked on their own. freeWindow gives a free-running 250 ms baseline at 48 kHz,
 * syncedWindow switches length and refresh to a tempo division on top of it, and each case changes
 * only a few fields. The expected strings pin down the rounding, the clamping and the eight-second
 * cap.
 */
#include "editor/look/Colours.h"
#include "editor/panel/ScreenTexts.h"

#include <gtest/gtest.h>

namespace twv::screen
{
namespace
{
// Positions in the division table, as the expected texts show: 22 reads "2 bars", 16 "1/4" and 19
// "1/2".
constexpr float kTwoBars = 22.0f;
constexpr float kQuarter = 16.0f;
constexpr float kHalf = 19.0f;
constexpr double kRate = 48000.0;

juce::String dotted (const char* a, const char* b)
{
    return juce::String::fromUTF8 (a) + dot + juce::String::fromUTF8 (b);
}

Inputs freeWindow (double lengthMs, double refreshMs)
{
    Inputs in;
    in.lengthMs = lengthMs;
    in.refreshMs = refreshMs;
    in.sampleRate = kRate;
    // Three decimals, so 250 becomes "250.000", which the readout has to tidy back to "250".
    in.lengthParameterText = juce::String (lengthMs, 3);
    in.lengthParameterUnit = "ms";
    return in;
}

Inputs syncedWindow (float division, double tempo)
{
    auto in = freeWindow (250.0, 250.0);
    // Both length and refresh use the same division, and the free 250 ms values are left in place;
    // a synced text must come from the division and tempo, not from them.
    in.lengthSync = in.refreshSync = true;
    in.lengthDiv = in.refreshDiv = division;
    in.tempo = tempo;
    in.lengthParameterText = "2 BARS";
    return in;
}

TEST (ScreenTexts, SyncedLengthShowsItsDivisionAndWhereTheEightSecondCapBites)
{
    struct Case
    {
        float division;
        double tempo;
        const char* value;
        const char* subtext;
    };
    // Two bars at 120 bpm is 8 beats of 0.5 s, which is 4 s; at 40 bpm it is 8 × 1.5 s = 12 s,
    // clamped to 8. A dotted eighth at 120 bpm is 250 × 1.5 = 375 ms, and a 1/128 triplet is
    // 15.625 × 2/3 ≈ 10.4 ms, shown as 10.
    const Case cases[] = {
        { kTwoBars, 40.0, "2 bars · 8.00 s", "clamped at 8 s" },
        { kTwoBars, 120.0, "2 bars · 4.00 s", "at 120 bpm" },
        // A tempo of 0 or below counts as 1 bpm: one beat is a minute, far past the cap.
        { kQuarter, 0.0, "1/4 · 8.00 s", "clamped at 8 s" },
        { kQuarter, -30.0, "1/4 · 8.00 s", "clamped at 8 s" },
        { kQuarter, 120.0, "1/4 · 500 ms", "at 120 bpm" },
        { 14.0f, 120.0, "1/8 d · 375 ms", "at 120 bpm" },
        // Out-of-range division values are held to the table.
        { 40.0f, 120.0, "2 bars · 4.00 s", "at 120 bpm" },
        { -3.0f, 120.0, "1/128 t · 10 ms", "at 120 bpm" },
    };
    for (const auto& c : cases)
    {
        const auto texts = compose (syncedWindow (c.division, c.tempo));
        EXPECT_EQ (texts.lengthValue, juce::String::fromUTF8 (c.value)) << c.division << " at " << c.tempo;
        EXPECT_EQ (texts.lengthSubtext, juce::String (c.subtext)) << c.division << " at " << c.tempo;
    }
}

TEST (ScreenTexts, WindowSamplesAreCappedAtEightSecondsAndAtLeastOne)
{
    // The first argument is in seconds: 12 s at 48 kHz would be 576000 samples, held to the 384000
    // of eight seconds. At 192 kHz the result is 768000, so a tighter limit than eight seconds
    // applies there.
    EXPECT_EQ (lengthSamples (12.0, 48000.0), 384000);
    EXPECT_EQ (lengthSamples (12.0, 192000.0), 768000);  // 8 s would be 1536000
    EXPECT_EQ (lengthSamples (0.0, 48000.0), 1);
    EXPECT_EQ (lengthSamples (-1.0, 48000.0), 1);
    EXPECT_EQ (lengthSamples (0.25, 0.0), 12000);  // no rate yet counts as 48 kHz
    // 0.5 samples rounds up to 1, which is also the floor, and 1.5 rounds to 2.
    EXPECT_EQ (lengthSamples (0.5 / 48000.0, 48000.0), 1);  // half a sample rounds away from zero
    EXPECT_EQ (lengthSamples (1.5 / 48000.0, 48000.0), 2);
}

TEST (ScreenTexts, RefreshWithinEightSamplesOfTheWindowCountsAsEveryWindow)
{
    struct Case
    {
        double extraSamples;
        const char* value;
    };
    // A 500 ms window is 24000 samples at 48 kHz.
    const Case cases[] = { { 0.0, "every window" }, { 8.0, "every window" }, { 9.0, "every 2 windows" },
                           { 24008.0, "every 2 windows" }, { 24009.0, "every 3 windows" },
                           { -100.0, "every window" } };
    for (const auto& c : cases)
    {
        // At 48 kHz there are 48 samples to the millisecond, so the sample count divided by 48 is
        // the refresh time in ms.
        const auto texts = compose (freeWindow (500.0, (24000.0 + c.extraSamples) / 48.0));
        EXPECT_EQ (texts.refreshValue, juce::String (c.value)) << c.extraSamples;
        if (juce::String (c.value) == "every window")
            EXPECT_EQ (texts.refreshSubtext, juce::String ("a new buffer each window"));
    }
    // A window of 0 is taken as one sample, so a refresh of 10 leaves 10 − 8 = 2 windows.
    EXPECT_EQ (refreshWindows (0, 10), 2);  // an empty window counts as one sample
}

TEST (ScreenTexts, RefreshSubtextNamesItsDivisionWhenSynced)
{
    // A quarter at 120 bpm is a 500 ms window, and a half is a 1 s refresh, so the refresh comes
    // every two windows.
    auto in = syncedWindow (kQuarter, 120.0);
    in.refreshDiv = kHalf;
    const auto synced = compose (in);
    EXPECT_EQ (synced.refreshValue, juce::String ("every 2 windows"));
    EXPECT_EQ (synced.refreshSubtext, "1/2" + dot + "1.00 s" + dot + "repeats");

    // Free-running, 750 ms over a 250 ms window gives three, and the subtext gives the time
    // without a division.
    const auto free = compose (freeWindow (250.0, 750.0));
    EXPECT_EQ (free.refreshValue, juce::String ("every 3 windows"));
    EXPECT_EQ (free.refreshSubtext, "750 ms" + dot + "repeats");
}

TEST (ScreenTexts, ReverbShowsItsRt60AndHowLongTheSwellTakes)
{
    struct Case
    {
        double decay;
        const char* value;
    };
    // Decay is held to 0 to 100: −20 reads like 0 and 250 like 100. The swell subtext matches the
    // 250 ms set for the window.
    const Case cases[] = { { 0.0, "rt60 1.6 s" }, { 50.0, "rt60 12 s" }, { 100.0, "rt60 122 s" },
                           { -20.0, "rt60 1.6 s" }, { 250.0, "rt60 122 s" } };
    for (const auto& c : cases)
    {
        auto in = freeWindow (250.0, 250.0);
        in.rvbDecay = c.decay;
        const auto texts = compose (in);
        EXPECT_EQ (texts.reverbValue, juce::String (c.value)) << c.decay;
        EXPECT_EQ (texts.reverbSubtext, juce::String ("swells in over 250 ms"));
    }
}

TEST (ScreenTexts, LatencyShowsLockedOnlyWithALatencyAndWarnsPastSomeHostsCompensation)
{
    struct Case
    {
        bool locked;
        int latency;
        double rate;
        juce::String value, subtext;
    };
    // Unlocked shows "live · 0 smp" whatever the latency, and so does locked with no latency. At
    // 48 kHz, 16384 samples is 341.3 ms without a warning, while one sample more warns. With no
    // sample rate the ms subtext is empty.
    const Case cases[] = {
        { true, 0, kRate, "live" + dot + "0 smp", "the reverse arrives after the note" },
        { false, 48000, kRate, "live" + dot + "0 smp", "the reverse arrives after the note" },
        { true, 4800, kRate, "locked" + dot + "4800 smp", "100 ms" },
        { true, 48000, kRate, "locked" + dot + "48000 smp", "1000 ms" + dot + "past some hosts' pdc" },
        { true, 16384, kRate, "locked" + dot + "16384 smp", "341 ms" },
        { true, 16385, kRate, "locked" + dot + "16385 smp", "341 ms" + dot + "past some hosts' pdc" },
        { true, 4800, 0.0, "locked" + dot + "4800 smp", "" },
    };
    for (const auto& c : cases)
    {
        auto in = freeWindow (250.0, 250.0);
        in.locked = c.locked;
        in.latencySamples = c.latency;
        in.sampleRate = c.rate;
        const auto texts = compose (in);
        EXPECT_EQ (texts.latencyValue, c.value) << c.latency;
        EXPECT_EQ (texts.latencySubtext, c.subtext) << c.latency;
    }
}

TEST (ScreenTexts, ReadoutShowsTheLengthParameterTidiedAndTheModeLine)
{
    auto in = freeWindow (250.0, 250.0);
    // Padding is trimmed before the trailing zeros go, and an empty unit falls back to "ms" for a
    // free length.
    in.lengthParameterText = " 250.000 ";
    in.lengthParameterUnit = "";
    auto texts = compose (in);
    EXPECT_EQ (texts.readoutValue, juce::String ("250"));
    EXPECT_EQ (texts.readoutUnit, juce::String ("ms"));
    EXPECT_EQ (texts.readoutMode, "free" + dot + "live");

    in.locked = true;
    in.hostSync = true;
    // The mode line grows from free or sync, then live or locked, then daw, which becomes "waiting
    // for the daw" once stopped.
    EXPECT_EQ (compose (in).readoutMode, "free" + dot + "locked" + dot + "daw");
    in.stopped = true;
    EXPECT_EQ (compose (in).readoutMode, "free" + dot + "locked" + dot + "waiting for the daw");

    // Synced text is lower-cased and has no unit, so the readout unit stays empty.
    auto synced = syncedWindow (14.0f, 120.0);
    synced.lengthParameterText = "1/8 D";
    synced.hostSync = true;
    texts = compose (synced);
    EXPECT_EQ (texts.readoutValue, juce::String ("1/8 d"));
    EXPECT_TRUE (texts.readoutUnit.isEmpty());
    EXPECT_EQ (texts.readoutMode, "sync" + dot + "live" + dot + "daw");

    // Without a length parameter the readout value and unit are blank, but the mode line is still
    // written.
    in.hasLengthParameter = false;
    texts = compose (in);
    EXPECT_TRUE (texts.readoutValue.isEmpty());
    EXPECT_TRUE (texts.readoutUnit.isEmpty());
    EXPECT_FALSE (texts.readoutMode.isEmpty());
}

TEST (ScreenTexts, TidyDecimalsAndTimeTexts)
{
    // Trailing zeros, and a dot left bare by them, go only from a bare number; text with a unit
    // after it is left as it is.
    EXPECT_EQ (tidyDecimals ("250.000"), juce::String ("250"));
    EXPECT_EQ (tidyDecimals ("0.50"), juce::String ("0.5"));
    EXPECT_EQ (tidyDecimals ("100"), juce::String ("100"));
    EXPECT_EQ (tidyDecimals ("-12.50 dB"), juce::String ("-12.50 dB"));
    // At 1000 ms or more the time is shown in seconds with two decimals; below that it is rounded
    // to whole ms, so 249.6 gives 250.
    EXPECT_EQ (timeText (1500.0), juce::String ("1.50 s"));
    EXPECT_EQ (timeText (1000.0), juce::String ("1.00 s"));
    EXPECT_EQ (timeText (249.6), juce::String ("250 ms"));
}

TEST (ScreenTexts, CompactValueShortensWithAThousandsSuffix)
{
    struct Case
    {
        double value;
        const char* unit;
        const char* text;
    };
    // Units are trimmed and lower-cased, and from 1000 up a k goes before them. Halves round to
    // even: 250.5 gives 250 and 251.5 gives 252. 9999.6 becomes 9.9996k and rounds to 10k, and
    // −0.001 loses its sign and shows as 0.
    const Case cases[] = {
        { 999.6, "", "1000" },     { 9999.6, "", "10k" },       { -0.001, "", "0" },
        { 12000.0, "", "12k" },    { 1500.0, "Hz", "1.5 khz" }, { 250.0, "Hz", "250 hz" },
        { 250.5, " ms ", "250 ms" }, { 251.5, "", "252" },      { 12.5, "", "12.5" },
        { 40.0, "", "40" },        { 0.25, "", "0.25" },        { 3.0, "", "3" },
        { -6.0, "dB", "-6 db" },   { -1500.0, "", "-1.5k" },    { 1234.0, "ms", "1.23 kms" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (compactValue (c.value, c.unit), juce::String (c.text)) << c.value << " " << c.unit;
}

TEST (ScreenTexts, RackLegendDropsThePrefixAndKeepsTheLastWordOfLongNames)
{
    struct Case
    {
        const char* name;
        const char* prefix;
        const char* legend;
    };
    // The legend is the lower-cased last word, cut to nine letters ("longwordname" to
    // "longwordn"), whether or not the name starts with the prefix.
    const Case cases[] = {
        { "Saturation Harmonics", "saturation", "harmonics" },
        { "Gate Threshold", "gate", "threshold" },
        { "Compressor Mix", "compressor", "mix" },
        { "Tape Wow Depth Amount", "tapesim", "amount" },
        { "Rev Very Longwordname", "reverb", "longwordn" },
        { "Short Name", "gate", "name" },
        { "Ratio", "compressor", "ratio" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (rackLegend (c.name, c.prefix), juce::String (c.legend)) << c.name;
}
} // namespace
} // namespace twv::screen
