#pragma once

#include "rack/hall/SincPhaseTable.h"
#include "rack/hall/StereoFir.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <vector>

namespace ostdsp
{

/** Runs a stereo routine built for one fixed internal rate at the host's rate: the host signal is
    converted to the internal rate with JUCE's windowed-sinc interpolator (an anti-alias low-pass
    in front wherever a rate reduction would alias into the pass band), handed to the routine in
    blocks, converted back and delivered with a constant latency of whole host samples.

    Because the rate ratio is fixed, the interpolator only ever visits a handful of sub-sample
    positions. By default the converter reads JUCE's weights for each of them once in prepare()
    and applies them as a polyphase filter, and runs the anti-alias low-pass with the same taps as
    a vectorised dot product. JUCE's interpolator and FIR filter stay available as the reference
    (Conversion::juceReference) and convert any ratio with too many positions. */
class AtRate
{
public:
    enum class Conversion
    {
        polyphase,
        juceReference
    };

    AtRate();
    ~AtRate();

    /** Chooses how the conversion is computed; takes effect at the next prepare(). */
    void setConversion (Conversion choice) noexcept { conversion = choice; }

    /** Builds filters, buffers and the latency. innerLatency is the routine's own latency in
        internal samples. Not real-time safe. */
    void prepare (double hostRate, double internalRate, int innerLatency);

    /** Clears all signal state and re-primes the output; does nothing while inactive. */
    void reset();

    /** Converts numSamples host samples; routine (float* left, float* right, int count) processes
        count internal-rate samples in place. Outputs may be the inputs. Audio thread only, and only
        while active. Allocates nothing. */
    template <typename Routine>
    void process (const float* inL, const float* inR, float* outL, float* outR, int numSamples, Routine&& routine)
    {
        for (int done = 0; done < numSamples;)
        {
            const int chunk = std::min (kChunk, numSamples - done);
            const int made = convertIn (inL + done, inR + done, chunk);

            if (made > 0)
            {
                routine (internalLeft.data(), internalRight.data(), made);
                appendOutput (made);
            }

            convertOut (outL + done, outR + done, chunk);
            done += chunk;
        }
    }

    /** DC gain of a fresh interpolator at a speed ratio. */
    static double passGain (double speedRatio);

    bool isActive() const noexcept { return active; }
    int getLatency() const noexcept { return latency; }
    int getGlitchCount() const noexcept { return glitchCount; }
    int inputFilterTaps() const noexcept { return hasInputFilter ? tapsOf (inputCoefficients) : 0; }
    int outputFilterTaps() const noexcept { return hasOutputFilter ? tapsOf (outputCoefficients) : 0; }
    /** True when the polyphase path runs in both directions. */
    bool usesPolyphase() const noexcept { return inputPhases.isBuilt() && outputPhases.isBuilt(); }

private:
    using Interpolator = juce::Interpolators::WindowedSinc;
    using Filter = juce::dsp::FIR::Filter<float>;
    using Coefficients = juce::dsp::FIR::Coefficients<float>;

    static constexpr int kChunk = 256;
    // Samples kept in front of each FIFO's read position: the interpolator's memory, so the
    // polyphase path reads it in place.
    static constexpr int kHistory = SincPhaseTable::kTaps;

    static int tapsOf (const Coefficients::Ptr& coefficients) noexcept
    {
        return coefficients != nullptr ? static_cast<int> (coefficients->getFilterOrder() + 1) : 0;
    }

    static Coefficients::Ptr designAntiAlias (double passEdge, double stopEdge, double rate);
    void findLatency (int innerLatency);

    int convertIn (const float* inL, const float* inR, int numSamples) noexcept;
    void appendOutput (int numSamples) noexcept;
    void convertOut (float* outL, float* outR, int numSamples) noexcept;

    float makeupGain = 1.0f;
    double internalRate = 48000.0, hostRate = 48000.0;
    double inputRatio = 1.0, outputRatio = 1.0;
    double inputLatency = 0.0, outputLatency = 0.0;
    double startFraction = 0.0;
    bool active = false, hasInputFilter = false, hasOutputFilter = false;
    int inputStep = 1, outputStep = 1;
    int latency = 0;
    int primeCount = 1;
    int glitchCount = 0;
    int inputCapacity = 0, internalCapacity = 0, outputCapacity = 0;
    int inputFill = 0, outputFill = 0;

    Interpolator inputLeft, inputRight, outputLeft, outputRight;
    Coefficients::Ptr inputCoefficients, outputCoefficients;
    Filter inputFilterLeft, inputFilterRight, outputFilterLeft, outputFilterRight;

    // FIFOs hold kHistory samples of memory and then their capacity.
    std::vector<float> inputFifoLeft, inputFifoRight;
    std::vector<float> internalLeft, internalRight;
    std::vector<float> outputFifoLeft, outputFifoRight;

    Conversion conversion = Conversion::polyphase;
    // The polyphase path's anti-alias filters: the same taps as the JUCE filters above.
    StereoFir fastInputFilter, fastOutputFilter;
    SincPhaseTable inputPhases, outputPhases;
    // The sub-sample positions of the polyphase path, kept exactly as JUCE's interpolators keep
    // theirs so both consume the same samples.
    double inputPosition = 1.0, outputPosition = 1.0;
};

} // namespace ostdsp
