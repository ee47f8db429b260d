/*
 * Turns parameter values, tempo and sample rate into the texts of the panel's screens. Window and
 * refresh lengths become sample counts through lengthSamples, with the same rounding and caps, and
 * refreshWindows counts how many windows a refresh spans. compose builds every screen text from
 * one Inputs snapshot. The smaller helpers format times, reverb decay, compact knob values and
 * rack legends.
 */
#include "editor/panel/ScreenTexts.h"

#include "core/Parameters.h"
#include "editor/look/Colours.h"

#include <algorithm>
#include <cmath>

namespace twv::screen
{
namespace
{
constexpr double kMillisecondsPerSecond = 1000.0;
constexpr double kSecondsPerMinute = 60.0;
// A tempo below 1 bpm, including 0, is treated as 1, so the division never divides by zero.
constexpr double kSlowestTempo = 1.0;

// The reverb's decay curve: the longest tail, its shape and the shortest tail it never goes below.
constexpr double kLongestRt60Seconds = 122.0;
constexpr double kRt60Exponent = 3.36;
constexpr double kShortestRt60Seconds = 1.6;
// Below this an rt60 shows one decimal; from here on whole seconds.
constexpr double kRt60DecimalLimit = 9.95;

constexpr double kThousand = 1000.0;
constexpr double kTenThousand = 10000.0;
constexpr double kHundred = 100.0;
constexpr double kTen = 10.0;
const juce::String kThousandSuffix { " k" };

constexpr int kLegendLength = 9;
constexpr int kLegendWordLimit = 10;
constexpr int kParameterNameLength = 32;

juce::String fixed (double value, int decimals)
{
    return juce::String (value, decimals);
}

juce::String divisionName (float value)
{
    return Divisions::names()[Divisions::indexFor (value)].toLowerCase();
}

double divisionSeconds (float value, double tempo)
{
    // A division's length is its beats times 60 over the tempo.
    return Divisions::beats (Divisions::indexFor (value)) * kSecondsPerMinute / std::max (tempo, kSlowestTempo);
}

juce::String rt60Text (double decayPercent)
{
    const auto seconds = rt60Seconds (decayPercent);
    // For example, 9.9 s shows as "9.9" and 12.4 s as "12".
    const auto number = seconds < kRt60DecimalLimit ? fixed (seconds, 1) : juce::String (juce::roundToInt (seconds));
    return "rt60 " + number + " s";
}
} // namespace

juce::String tidyDecimals (juce::String number)
{
    // Without a decimal point, trailing zeros are significant, so "100" stays as it is. "2.50"
    // becomes "2.5", and "3.00" becomes "3".
    if (! number.containsChar ('.'))
        return number;
    return number.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
}

juce::String timeText (double milliseconds)
{
    // For example, 1500 ms gives "1.50 s", and 499.6 ms gives "500 ms".
    if (milliseconds >= kMillisecondsPerSecond)
        return fixed (milliseconds / kMillisecondsPerSecond, 2) + " s";
    return juce::String (juce::roundToInt (milliseconds)) + " ms";
}

double groupSeconds (bool synced, float divisionValue, double milliseconds, double tempo)
{
    return synced ? divisionSeconds (divisionValue, tempo) : milliseconds / kMillisecondsPerSecond;
}

double effectiveSampleRate (double sampleRate)
{
    return sampleRate > 0.0 ? sampleRate : kFallbackSampleRate;
}

int lengthSamples (double seconds, double sampleRate)
{
    const auto rate = effectiveSampleRate (sampleRate);
    // The cap is the smaller of the longest window at this rate and the absolute sample limit.
    auto cap = std::min (std::ceil (rate * kLongestWindowSeconds), static_cast<double> (kLongestWindowSamples));
    if (cap < 2.0)
        cap = 1.0;
    const auto wanted = std::round (seconds * rate);  // halves away from zero
    // Zero, negative and NaN lengths give 1, so a window never has zero samples.
    if (! (wanted > 0.0))
        return 1;
    return static_cast<int> (std::min (wanted, cap));
}

int refreshWindows (int windowSamplesCount, int refreshSamplesCount)
{
    // The window length is kept at least 1, which avoids a division by zero.
    const auto w = std::max (windowSamplesCount, 1);
    if (refreshSamplesCount <= w + kRefreshSlackSamples)
        return 1;
    // This is the ceiling of (r - slack) / w. For example, r = w + slack + 1 gives 2.
    return (w + refreshSamplesCount - (kRefreshSlackSamples + 1)) / w;
}

double rt60Seconds (double decayPercent)
{
    const auto d = std::clamp (decayPercent / kHundred, 0.0, 1.0);
    const auto longPart = kLongestRt60Seconds * std::pow (d, kRt60Exponent);
    // The cube root of the sum of cubes keeps the tail above the floor. Decay 0% gives 1.6 s, and
    // 100% gives about 122 s.
    return std::cbrt (longPart * longPart * longPart
                      + kShortestRt60Seconds * kShortestRt60Seconds * kShortestRt60Seconds);
}

juce::String compactValue (double value, const juce::String& unitLabel)
{
    // Non-finite values are shown as 0.
    const auto v = std::isfinite (value) ? value : 0.0;
    const auto a = std::abs (v);

    juce::String text;
    if (a >= kThousand)
        text = tidyDecimals (fixed (v / kThousand, a >= kTenThousand ? 1 : 2)) + kThousandSuffix;
    else if (a >= kHundred)
        text = juce::String (static_cast<long long> (std::nearbyint (v)));  // halves to even
    else if (a >= kTen)
        text = tidyDecimals (fixed (v, 1));
    else
        text = tidyDecimals (fixed (v, 2));

    // A small negative value such as -0.001 formats to "-0.00", and trimming leaves "-0".
    if (text == "-0")
        text = "0";

    const auto unit = unitLabel.trim().toLowerCase();
    if (unit.isNotEmpty())
        return text.endsWith (kThousandSuffix) ? text + unit : text + " " + unit;
    if (text.endsWith (kThousandSuffix))
        return text.dropLastCharacters (kThousandSuffix.length()) + "k";
    return text;
}

juce::String rackLegend (const juce::String& parameterName, const juce::String& prefix)
{
    auto name = parameterName.substring (0, kParameterNameLength).toLowerCase();
    const auto lowerPrefix = prefix.toLowerCase();
    // Both strings are lowercased, so the prefix matches whatever its case.
    if (name.startsWith (lowerPrefix))
        name = name.substring (lowerPrefix.length()).trim();
    // A name of ten or more characters that contains a space keeps only its last word. For
    // example, "release time" becomes "time".
    if (name.length() >= kLegendWordLimit && name.containsChar (' '))
        name = name.fromLastOccurrenceOf (" ", false, false);
    return name.substring (0, kLegendLength).trim();
}

int windowSamples (const Inputs& in)
{
    return lengthSamples (groupSeconds (in.lengthSync, in.lengthDiv, in.lengthMs, in.tempo), in.sampleRate);
}

int refreshSamples (const Inputs& in)
{
    return lengthSamples (groupSeconds (in.refreshSync, in.refreshDiv, in.refreshMs, in.tempo), in.sampleRate);
}

Texts compose (const Inputs& in)
{
    Texts out;

    if (in.hasLengthParameter)
    {
        out.readoutValue = tidyDecimals (in.lengthParameterText.trim().toLowerCase());
        if (! in.lengthSync)
        {
            const auto unit = in.lengthParameterUnit.trim().toLowerCase();
            // A free length whose parameter has no label shows "ms".
            out.readoutUnit = unit.isNotEmpty() ? unit : juce::String ("ms");
        }
    }
    out.readoutMode = juce::String (in.lengthSync ? "sync" : "free") + dot + (in.locked ? "locked" : "live");
    if (in.stopped)
        out.readoutMode << dot << "waiting for the daw";
    else if (in.hostSync)
        out.readoutMode << dot << "daw";

    const auto rate = effectiveSampleRate (in.sampleRate);
    const auto w0 = windowSamples (in);
    const auto windowMs = kMillisecondsPerSecond * w0 / rate;
    const auto r = refreshSamples (in);

    if (in.lengthSync)
    {
        out.lengthValue = divisionName (in.lengthDiv) + dot + timeText (windowMs);
        const auto wantedSamples = divisionSeconds (in.lengthDiv, in.tempo) * rate;
        // The "clamped" note appears when the wanted length exceeds the window by more than one
        // sample, that is, when lengthSamples capped it.
        out.lengthSubtext = wantedSamples > w0 + 1 ? juce::String ("clamped at 8 s")
                                                   : "at " + juce::String (juce::roundToInt (in.tempo)) + " bpm";
    }
    else
    {
        out.lengthValue = timeText (windowMs);
        out.lengthSubtext = "free, in ms";
    }

    const auto windows = refreshWindows (w0, r);
    if (windows <= 1)
    {
        out.refreshValue = "every window";
        out.refreshSubtext = "a new buffer each window";
    }
    else
    {
        out.refreshValue = "every " + juce::String (windows) + " windows";
        if (in.refreshSync)
            out.refreshSubtext << divisionName (in.refreshDiv) << dot;
        out.refreshSubtext << timeText (r * kMillisecondsPerSecond / rate) << dot << "repeats";
    }

    out.reverbValue = rt60Text (in.rvbDecay);
    out.reverbSubtext = "swells in over " + timeText (windowMs);

    const auto latency = in.latencySamples;
    // Latency is shown only while locked and nonzero; otherwise the screen reads live with 0
    // samples.
    if (in.locked && latency != 0)
    {
        out.latencyValue = "locked" + dot + juce::String (latency) + " smp";
        // The milliseconds appear only when a real rate is known, not the fallback.
        if (in.sampleRate > 0.0)
            out.latencySubtext << juce::roundToInt (latency * kMillisecondsPerSecond / in.sampleRate) << " ms";
        if (latency > kLargestCompensatedLatency)
            out.latencySubtext << dot << "past some hosts' pdc";
    }
    else
    {
        out.latencyValue = "live" + dot + "0 smp";
        out.latencySubtext = "the reverse arrives after the note";
    }
    return out;
}
} // namespace twv::screen
