#include "ReverseEngine.h"

#include "reverse/FiniteValues.h"
#include "rack/RackModule.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace twv
{
namespace
{
// The longest window the user can set: 8 seconds, at most 768000 samples (8 s at 96 kHz).
constexpr double kLongestWindowSeconds = 8.0;
constexpr int kLongestWindowSamples = 768000;
// Room beyond the longest window for its crossfade tail: the crossfade control tops out below this.
constexpr double kCrossfadeRoomSeconds = 0.2;
// Path gains glide over 30 ms so switching a path on or off does not click.
constexpr double kGainRampSeconds = 0.03;
// The shortest hold after a window begins: a new trigger may not cut its fade short.
constexpr double kMinHoldSeconds = 0.06;
// Counters saturate here instead of wrapping while the engine waits for a trigger.
constexpr std::int32_t kPositionCeiling = 1 << 30;
constexpr std::int64_t kRefreshCeiling = std::int64_t { 1 } << 40;
// A refresh this close to the window length counts as due: grid snaps land within a few samples.
constexpr int kRefreshTolerance = 8;
// Windows still begun after the host stops, so the sound ends on whole windows.
constexpr std::int32_t kWindowsAfterStop = 2;
// Far above any level audio reaches; keeps the hall's single-precision feedback
// network and the tape loop from overflowing into infinities.
constexpr float kCaptureCeiling = 1.0e6f;

// The echo's seed: its own role in this product, so its dither never follows another instance's.
constexpr const char* kProduct = "Tidewend";
constexpr const char* kDelayRole = "reverse.delay";

int longestWindow (double rate)
{
    const double samples = std::ceil (kLongestWindowSeconds * rate);
    if (! (samples >= 1.0))
        return 1;
    return static_cast<int> (std::min<double> (samples, kLongestWindowSamples));
}

int samplesFor (double seconds, double rate)
{
    const double samples = seconds * rate;
    return samples > 0.0 && std::isfinite (samples) ? static_cast<int> (samples) : 0;
}

// Zeroes non-finite samples and clamps the rest to the capture ceiling.
void sanitise (float* samples, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
    {
        const float x = samples[i];
        samples[i] = std::isfinite (x) ? std::clamp (x, -kCaptureCeiling, kCaptureCeiling) : 0.0f;
    }
}

void zeroNonFinite (float* samples, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
        if (! std::isfinite (samples[i]))
            samples[i] = 0.0f;
}

void applyRamp (juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>& ramp,
                juce::AudioBuffer<float>& buffer, int numSamples)
{
    float* left = buffer.getWritePointer (0);
    float* right = buffer.getWritePointer (1);
    int i = 0;
    for (; i < numSamples && ramp.isSmoothing(); ++i)
    {
        const float g = ramp.getNextValue();
        left[i] *= g;
        right[i] *= g;
    }

    const float settled = ramp.getTargetValue();
    if (i < numSamples && settled != 1.0f)
    {
        juce::FloatVectorOperations::multiply (left + i, settled, numSamples - i);
        juce::FloatVectorOperations::multiply (right + i, settled, numSamples - i);
    }
}
} // namespace

ReverseEngine::ReverseEngine()
    : unit (&referenceUnit()),
      delayEffect (ostrel::airwindows::create ("TapeDelay2", { kProduct, kDelayRole })),
      sinceBegin (kPositionCeiling),
      minHold (static_cast<std::int32_t> (std::lround (kMinHoldSeconds * 44100.0)))
{
}

ReverseEngine::~ReverseEngine() = default;

void ReverseEngine::prepare (double newSampleRate, int newMaxBlock)
{
    sampleRate = newSampleRate;
    maxBlock = std::max (1, newMaxBlock);

    const int longest = longestWindow (sampleRate);
    const int reach = longest + static_cast<int> (std::ceil (std::max (0.0, finiteOr (kCrossfadeRoomSeconds * sampleRate, 0.0)))) + 1;

    // The buffer path keeps two longest windows more, so a repeated or frozen
    // window can reach back past the newer audio recorded since.
    bufferReverser.prepare (2, reach, maxBlock, 2 * longest);
    reverbReverser.prepare (2, reach, maxBlock, 0);

    for (auto* buffer : { &captureBuffer, &bufferOut, &delayOut, &reverbOut, &reverbWet })
    {
        buffer->setSize (2, maxBlock);
        buffer->clear();
    }
    windowPhase.assign (static_cast<size_t> (maxBlock), 0.0f);

    if (delayEffect != nullptr)
    {
        delayEffect->reset();
        delayEffect->setSampleRate (sampleRate);
    }

    reverb.prepare (sampleRate);
    const int reverbLatency = std::max (0, reverb.latency());
    reverbDelay.prepare (reverbLatency);
    reverbDelay.setDelay (reverbLatency);

    const int rampSamples = samplesFor (kGainRampSeconds, sampleRate);
    for (auto* ramp : { &bufferRamp, &delayRamp, &reverbRamp })
        ramp->reset (rampSamples);

    minHold = static_cast<std::int32_t> (std::lround (finiteOr (kMinHoldSeconds * sampleRate, 0.0)));

    reset();
}

void ReverseEngine::reset()
{
    bufferReverser.reset();
    reverbReverser.reset();
    windowPosition = 0;
    sinceBegin = kPositionCeiling;
    hold = 0;
    lastFreeze = false;
    unfreezePending = false;
    windowLength = 1;
    sinceRefresh = 0;
    beginAtNewest = true;
    stopped.store (false);
    lastRunning = true;
    windowsAfterStop = 0;
    std::fill (windowPhase.begin(), windowPhase.end(), 0.0f);
}

void ReverseEngine::alignPhase (int newWindowLength, int samplesToWindowEnd, int refreshLength, int samplesToRefresh)
{
    windowLength = std::max (1, newWindowLength);
    windowPosition = std::max (0, windowLength - samplesToWindowEnd);
    sinceRefresh = std::int64_t { std::max (1, refreshLength) } - std::max (1, samplesToRefresh);
    beginAtNewest = true;
    stopped.store (false);
}

void ReverseEngine::copyCapture (const juce::AudioBuffer<float>& capture, int numSamples)
{
    const int channels = capture.getNumChannels();
    const int available = std::min (numSamples, capture.getNumSamples());
    if (channels == 0 || available < 1 || capture.hasBeenCleared())
    {
        captureBuffer.clear();
        return;
    }

    for (int channel = 0; channel < 2; ++channel)
    {
        captureBuffer.copyFrom (channel, 0, capture, std::min (channel, channels - 1), 0, available);
        sanitise (captureBuffer.getWritePointer (channel), available);
        if (available < numSamples)
            captureBuffer.clear (channel, available, numSamples - available);
    }
}

void ReverseEngine::process (const juce::AudioBuffer<float>& capture, juce::AudioBuffer<float>& output, int numSamples,
                             const Settings& settings, const int* triggers, int numTriggers)
{
    // Not prepared yet: there is nothing to play into.
    if (bufferOut.getNumChannels() < 2 || captureBuffer.getNumSamples() < 1)
        return;

    const int n = std::clamp (numSamples, 0, std::min (maxBlock, captureBuffer.getNumSamples()));
    if (triggers == nullptr)
        numTriggers = 0;

    if (n > 0)
        copyCapture (capture, n);

    bufferOut.clear();
    reverbOut.clear();

    windowLength = std::max (1, settings.windowLength);
    setAirwindows (settings);

    if (lastFreeze && ! settings.freeze)
        unfreezePending = true;
    lastFreeze = settings.freeze;

    if (settings.running && ! lastRunning)
        stopped.store (false);
    if (! settings.running && lastRunning)
        windowsAfterStop = kWindowsAfterStop;
    lastRunning = settings.running;

    const int refreshLength = std::max (1, settings.refreshLength);
    const bool triggersBegin = settings.triggerMode == triggerTransient || settings.triggerMode == triggerMidi;
    const int crossfade = settings.crossfadeLength;

    int pos = 0;
    int nextTrigger = 0;
    while (pos < n)
    {
        const bool windowEnded = ! stopped.load() && windowPosition >= windowLength && sinceBegin > crossfade;

        // A restart or the end of a freeze waits for the hold, so it never cuts a fade short.
        bool restartTaken = false;
        bool explicitBegin = false;
        if (hold <= 0)
        {
            restartTaken = restartRequested.exchange (false);
            if (unfreezePending)
            {
                unfreezePending = false;
                explicitBegin = true;
            }
            else
            {
                explicitBegin = restartTaken;
            }
        }

        // Triggers at or before this sample are consumed; inside a hold or on the grid they are lost.
        bool triggerAhead = false;
        if (nextTrigger < numTriggers && triggers[nextTrigger] > pos)
        {
            triggerAhead = true;
        }
        else
        {
            bool consumed = false;
            while (nextTrigger < numTriggers && triggers[nextTrigger] <= pos)
            {
                ++nextTrigger;
                consumed = true;
            }
            triggerAhead = nextTrigger < numTriggers;
            if (consumed && triggersBegin && hold <= 0)
                explicitBegin = true;
        }

        bool beginNow = false;
        if (settings.running)
        {
            beginNow = explicitBegin || windowEnded;
        }
        else if (explicitBegin)
        {
            stopped.store (false);
            windowsAfterStop = std::max (1, windowsAfterStop);
            beginNow = true;
        }
        else if (windowEnded)
        {
            if (windowsAfterStop > 0)
            {
                --windowsAfterStop;
                beginNow = true;
            }
            else
            {
                bufferReverser.fadeOut (crossfade);
                reverbReverser.fadeOut (crossfade);
                beginAtNewest = true;
                stopped.store (true);
            }
        }

        if (beginNow)
            beginWindow (settings, refreshLength, restartTaken);

        // Segments end at the window end, the next trigger and, while a request
        // waits, the end of the hold; 64-bit so huge lengths cannot wrap.
        std::int64_t end = n;
        if (! stopped.load())
            end = std::min<std::int64_t> (end, std::int64_t { pos } + std::max (1, windowLength - windowPosition));
        if (triggerAhead)
            end = std::min<std::int64_t> (end, std::max (pos + 1, triggers[nextTrigger]));
        if (hold > 0 && (unfreezePending || restartRequested.load()))
            end = std::min<std::int64_t> (end, std::int64_t { pos } + hold);

        const int segmentEnd = static_cast<int> (end);
        runSegment (settings, pos, segmentEnd - pos);
        pos = segmentEnd;
    }

    finishPaths (settings, n);

    const int outputChannels = std::min (2, output.getNumChannels());
    const int writable = std::min (n, output.getNumSamples());
    for (int channel = 0; channel < outputChannels && writable > 0; ++channel)
    {
        float* out = output.getWritePointer (channel);
        juce::FloatVectorOperations::add (out, bufferOut.getReadPointer (channel), delayOut.getReadPointer (channel), writable);
        juce::FloatVectorOperations::add (out, reverbOut.getReadPointer (channel), writable);
    }
}

void ReverseEngine::beginWindow (const Settings& settings, int refreshLength, bool restartTaken)
{
    const int crossfade = settings.crossfadeLength;
    const std::int64_t newest = bufferReverser.written - 1;

    if (holdsFrozenWindow (settings))
    {
        // Repeat the frozen window exactly as it was.
        bufferReverser.begin (bufferReverser.lastStart, bufferReverser.lastLength, crossfade);
    }
    else if (windowLength >= refreshLength - kRefreshTolerance || sinceRefresh >= refreshLength - kRefreshTolerance
             || restartTaken)
    {
        bufferReverser.begin (newest, windowLength, crossfade);
        beginAtNewest = false;
        sinceRefresh = 0;
    }
    else if (beginAtNewest)
    {
        bufferReverser.begin (newest, windowLength, crossfade);
        beginAtNewest = false;
    }
    else if (bufferReverser.lastStart >= 0)
    {
        // The refresh interval has not passed: play the same stretch again.
        bufferReverser.begin (bufferReverser.lastStart, windowLength, crossfade);
    }

    reverbReverser.begin (reverbReverser.written - 1, windowLength, crossfade);

    windowPosition = 0;
    sinceBegin = 0;
    hold = static_cast<std::int32_t> (std::clamp<std::int64_t> (std::int64_t { crossfade } + 1, minHold,
                                                                 std::numeric_limits<std::int32_t>::max()));
}

void ReverseEngine::runSegment (const Settings& settings, int start, int length)
{
    if (! holdsFrozenWindow (settings))
        bufferReverser.write (captureBuffer, start, length);
    bufferReverser.render (bufferOut, start, length);

    // The hall hears the reversed buffer with its crossfades, before the path gain.
    reverb.process (bufferOut.getReadPointer (0, start), bufferOut.getReadPointer (1, start),
                    reverbWet.getWritePointer (0, start), reverbWet.getWritePointer (1, start), length);
    zeroNonFinite (reverbWet.getWritePointer (0, start), length);
    zeroNonFinite (reverbWet.getWritePointer (1, start), length);
    reverbReverser.write (reverbWet, start, length);
    reverbReverser.render (reverbOut, start, length);

    const auto windowSize = static_cast<float> (windowLength);
    for (int j = 0; j < length; ++j)
        windowPhase[static_cast<size_t> (start + j)] = std::min (1.0f, static_cast<float> (windowPosition + j) / windowSize);

    windowPosition = std::min (windowPosition + length, kPositionCeiling);
    sinceRefresh = std::min (sinceRefresh + length, kRefreshCeiling);
    sinceBegin = std::min (sinceBegin + length, kPositionCeiling);
    hold = std::max (0, hold - length);
}

void ReverseEngine::finishPaths (const Settings& settings, int numSamples)
{
    if (delayEffect != nullptr)
    {
        float* inputs[] = { bufferOut.getWritePointer (0), bufferOut.getWritePointer (1) };
        float* outputs[] = { delayOut.getWritePointer (0), delayOut.getWritePointer (1) };
        delayEffect->process (inputs, outputs, numSamples);
        zeroNonFinite (outputs[0], numSamples);
        zeroNonFinite (outputs[1], numSamples);
    }
    else
    {
        delayOut.clear();
    }

    // The hall's resampler delays its output; the reverb path is held back to match.
    for (int channel = 0; channel < 2; ++channel)
        reverbDelay.process (channel, reverbOut.getWritePointer (channel), numSamples);

    bufferRamp.setTargetValue (finiteOr (settings.bufferGain, 0.0f));
    delayRamp.setTargetValue (finiteOr (settings.delayGain, 0.0f));
    reverbRamp.setTargetValue (finiteOr (settings.reverbGain, 0.0f));
    applyRamp (bufferRamp, bufferOut, numSamples);
    applyRamp (delayRamp, delayOut, numSamples);
    applyRamp (reverbRamp, reverbOut, numSamples);
}

} // namespace twv
