#pragma once

#include <juce_core/juce_core.h>

// The texts of the panel's screens, worked out from plain values so that every rule can be
// checked without a window: the window and refresh lengths as the audio side computes them, how
// many windows a refresh spans, the reverb's rt60 and the short value texts of the rack knobs.
namespace twv::screen
{
// No window is longer than this, whatever the division and tempo ask for.
inline constexpr double kLongestWindowSeconds = 8.0;
inline constexpr int kLongestWindowSamples = 768000;
// A refresh this many samples longer than the window still captures every window.
inline constexpr int kRefreshSlackSamples = 8;
// What the screens assume before the host has told the processor.
inline constexpr double kFallbackSampleRate = 48000.0;
inline constexpr double kFallbackTempo = 120.0;
// Latency past this many samples is more than some hosts compensate.
inline constexpr int kLargestCompensatedLatency = 16384;

// Removes trailing zeros after a decimal point, then a trailing point: "250.000" -> "250".
juce::String tidyDecimals (juce::String number);

// "1.50 s" from 1000 ms upward, else whole milliseconds: "250 ms".
juce::String timeText (double milliseconds);

// Seconds of a timing group: the division at the tempo (at least 1 bpm) when synced, else the
// milliseconds.
double groupSeconds (bool synced, float divisionValue, double milliseconds, double tempo);

// Samples of a length as the audio side computes them: at least 1, at most 8 s or 768000.
int lengthSamples (double seconds, double sampleRate);

// Windows one refresh period spans; 1 when the refresh is within the slack of the window.
int refreshWindows (int windowSamples, int refreshSamples);

// The reverb's decay time for "rvbDecay" in percent: a smooth maximum of 122 s x d^3.36 and 1.6 s.
double rt60Seconds (double decayPercent);

// A rack knob's short value: "1.5 khz", "12k", "250 ms", "0.25".
juce::String compactValue (double value, const juce::String& unitLabel);

// A rack knob's legend of at most 9 characters from the parameter's name and module prefix.
juce::String rackLegend (const juce::String& parameterName, const juce::String& prefix);

// Everything the screens show, read once per update.
struct Inputs
{
    bool lengthSync = false, refreshSync = false, locked = false, hostSync = false, stopped = false;
    double lengthMs = 0.0, refreshMs = 0.0;
    float lengthDiv = 0.0f, refreshDiv = 0.0f;
    double rvbDecay = 0.0;
    double tempo = kFallbackTempo;
    double sampleRate = 0.0;  // the processor's; 0 before it is prepared
    int latencySamples = 0;

    // The window length parameter ("lengthDiv" when synced, else "lengthMs"): its text for the
    // present value and its unit label; absent when the tree has no such parameter.
    bool hasLengthParameter = true;
    juce::String lengthParameterText, lengthParameterUnit;
};

struct Texts
{
    juce::String readoutValue, readoutUnit, readoutMode;
    juce::String lengthValue, lengthSubtext;
    juce::String refreshValue, refreshSubtext;
    juce::String reverbValue, reverbSubtext;
    juce::String latencyValue, latencySubtext;
};

// The sample rate the screens count with: the processor's, or 48000 before it has one.
double effectiveSampleRate (double sampleRate);
int windowSamples (const Inputs&);
int refreshSamples (const Inputs&);

Texts compose (const Inputs&);
} // namespace twv::screen
