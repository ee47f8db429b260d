/*
 * Converts a stereo signal from the host rate to an internal rate, runs a routine on it and
 * converts it back. prepare() designs any anti-alias low-pass, sets a makeup gain that cancels the
 * DC gain of both interpolators and both filters, and searches for a whole-sample latency that
 * never starves the output. It then sizes the FIFOs, builds the phase tables and calls reset(),
 * which primes the output FIFO with zeros. For each chunk, convertIn() fills the internal blocks,
 * the routine runs on them in place, appendOutput() queues its result and convertOut() reads it
 * back at host rate.
 */
#include "rack/hall/AtRate.h"

#include "core/DotProduct.h"

#include <cmath>
#include <cstring>

namespace ostdsp
{

namespace
{
// The windowed-sinc interpolator looks 100 input samples ahead.
constexpr double kInterpolatorLatency = 100.0;

// Anti-alias low-pass: pass band up to 45 % of the lower rate, never above 20 kHz; the stop band
// starts where the pass edge mirrors about the lower rate.
constexpr double kPassFraction = 0.45;
constexpr double kPassEdgeLimitHz = 20000.0;
constexpr float kStopBandDb = -90.0f;
// Narrowing the transition by 1 % at a time until the tap count is odd gives a whole-sample delay.
constexpr double kWidthShrink = 0.99;

// The latency search nudges a sub-sample start into the next whole sample only past this margin.
constexpr double kWholeSampleMargin = 1.0e-9;
// Keeps the start fraction below one, so the output position found by the search never holds a
// whole sample still to be consumed.
constexpr double kLargestStartFraction = 0.999999999;

// FIFO head room around one chunk: the interpolators' reach plus a little slack.
constexpr int kInputSlack = 264;
constexpr int kInternalSlack = 8;
constexpr int kOutputSlack = 72;

// passGain: a constant fed through a fresh interpolator, averaged once its memory is full.
constexpr int kPassGainInput = 2048;
// ceil(256 / speedRatio) outputs use up about 256 inputs, which fills the interpolator's memory
// with ones before the average is taken.
constexpr double kPassGainFill = 256.0;
constexpr int kPassGainAverage = 64;

// Moves count floats from index from to the front. A zero offset or an empty range leaves the
// buffer untouched.
void compact (std::vector<float>& fifo, int from, int count) noexcept
{
    if (from > 0 && count > 0)
        std::memmove (fifo.data(), fifo.data() + from, static_cast<std::size_t> (count) * sizeof (float));
}

// The converters' dot products, taken two at a time: each waits until a second one comes (or the
// chunk ends), so the pair runs side by side. Each result is scaled and stored as the converter
// stored it.
class PairedStereoDots
{
public:
    explicit PairedStereoDots (float scaleOfResults) noexcept : scale (scaleOfResults) {}

    void add (const float* weights, const float* left, const float* right, float* outLeft, float* outRight) noexcept
    {
        if (! waiting)
        {
            first = { weights, left, right, outLeft, outRight };
            waiting = true;
            return;
        }
        // Result order is first left, first right, second left, second right, which is how the
        // stores below read them.
        float results[4] {};
        dotStereoTwice (first.weights, first.left, first.right, weights, left, right, SincPhaseTable::kTaps, results);
        *first.outLeft = results[0] * scale;
        *first.outRight = results[1] * scale;
        *outLeft = results[2] * scale;
        *outRight = results[3] * scale;
        waiting = false;
    }

    // Runs the one still waiting, if any.
    void finish() noexcept
    {
        if (! waiting)
            return;
        float left = 0.0f, right = 0.0f;
        // An odd count leaves one dot unpaired, and it runs alone here.
        dotStereo (first.weights, first.left, first.right, SincPhaseTable::kTaps, left, right);
        *first.outLeft = left * scale;
        *first.outRight = right * scale;
        waiting = false;
    }

private:
    struct Dot
    {
        const float* weights;
        const float* left;
        const float* right;
        float* outLeft;
        float* outRight;
    };
    Dot first {};
    bool waiting = false;
    float scale;
};

// Scaling by one changes no sample's bits.
constexpr float kUnscaled = 1.0f;

// Sum of all order + 1 taps, the filter's gain at DC.
double sumOf (const juce::dsp::FIR::Coefficients<float>& coefficients)
{
    double sum = 0.0;
    const auto* raw = coefficients.getRawCoefficients();
    for (std::size_t i = 0; i <= coefficients.getFilterOrder(); ++i)
        sum += static_cast<double> (raw[i]);
    return sum;
}
} // namespace

AtRate::AtRate() = default;
AtRate::~AtRate() = default;

// The cutoff sits midway between the edges, and the transition width is normalised by the filter's
// own rate.
AtRate::Coefficients::Ptr AtRate::designAntiAlias (double passEdge, double stopEdge, double rate)
{
    const auto cutoff = static_cast<float> ((passEdge + stopEdge) / 2.0);
    double width = (stopEdge - passEdge) / rate;

    for (;;)
    {
        auto design = juce::dsp::FilterDesign<float>::designFIRLowpassKaiserMethod (cutoff, rate, static_cast<float> (width), kStopBandDb);
        // Odd tap counts give a group delay of (taps - 1) / 2 whole samples, which findLatency
        // adds. Each 1 % narrowing raises the order until the parity flips.
        if ((design->getFilterOrder() + 1) % 2 == 1)
            return design;
        width *= kWidthShrink;
    }
}

// process() returns the inputs it consumed, so used walks through the ones; the 2048 ones are the
// supply for the fill and average steps.
double AtRate::passGain (double speedRatio)
{
    Interpolator interpolator;
    const std::vector<float> ones (static_cast<std::size_t> (kPassGainInput), 1.0f);
    int used = 0;
    float output = 0.0f;

    const auto fillOutputs = static_cast<int> (std::ceil (kPassGainFill / speedRatio));
    for (int i = 0; i < fillOutputs; ++i)
        used += interpolator.process (speedRatio, ones.data() + used, &output, 1);

    double sum = 0.0;
    for (int i = 0; i < kPassGainAverage; ++i)
    {
        used += interpolator.process (speedRatio, ones.data() + used, &output, 1);
        sum += static_cast<double> (output);
    }

    return sum / kPassGainAverage;
}

void AtRate::prepare (double newHostRate, double newInternalRate, int innerLatency)
{
    hostRate = newHostRate;
    internalRate = newInternalRate;
    // Equal rates, or a host rate of zero or below, leave the converter inactive, and its latency
    // is then just the routine's own.
    active = hostRate != internalRate && hostRate > 0.0;
    glitchCount = 0;

    if (! active)
    {
        latency = innerLatency;
        return;
    }

    inputRatio = hostRate / internalRate;
    outputRatio = internalRate / hostRate;
    // Fewest inputs that guarantee one interpolated output. For example, host 44100 and internal
    // 48000 give inputStep 1 and outputStep ceil(1.088) = 2.
    inputStep = static_cast<int> (std::ceil (hostRate / internalRate));
    outputStep = static_cast<int> (std::ceil (internalRate / hostRate));

    hasInputFilter = false;
    hasOutputFilter = false;
    inputCoefficients = nullptr;
    outputCoefficients = nullptr;

    // Reducing the rate filters at host rate before conversion; raising it filters internal-rate
    // output before conversion back. A filter is built only if the stop edge falls below the
    // faster rate's Nyquist.
    if (hostRate > internalRate)
    {
        const double passEdge = std::min (kPassFraction * internalRate, kPassEdgeLimitHz);
        const double stopEdge = internalRate - passEdge;
        if (stopEdge < 0.5 * hostRate)
        {
            inputCoefficients = designAntiAlias (passEdge, stopEdge, hostRate);
            hasInputFilter = true;
        }
    }
    else
    {
        // Example: host 44100 gives passEdge min(19845, 20000) = 19845 and stopEdge 24255, not
        // below 24000, so no output filter is built.
        const double passEdge = std::min (kPassFraction * hostRate, kPassEdgeLimitHz);
        const double stopEdge = hostRate - passEdge;
        if (stopEdge < 0.5 * internalRate)
        {
            outputCoefficients = designAntiAlias (passEdge, stopEdge, internalRate);
            hasOutputFilter = true;
        }
    }

    // Single unity tap, so both filters always have coefficients; with the has flags false they
    // are skipped anyway, and the tap getters report 0.
    const float unity = 1.0f;
    if (inputCoefficients == nullptr)
        inputCoefficients = new Coefficients (&unity, 1);
    if (outputCoefficients == nullptr)
        outputCoefficients = new Coefficients (&unity, 1);

    inputFilterLeft = Filter (inputCoefficients);
    inputFilterRight = Filter (inputCoefficients);
    outputFilterLeft = Filter (outputCoefficients);
    outputFilterRight = Filter (outputCoefficients);

    const double inputSum = hasInputFilter ? sumOf (*inputCoefficients) : 1.0;
    const double outputSum = hasOutputFilter ? sumOf (*outputCoefficients) : 1.0;
    // Divides out every DC gain in the chain so a constant passes at unity; convertOut applies it.
    makeupGain = static_cast<float> (1.0 / (passGain (inputRatio) * inputSum * passGain (outputRatio) * outputSum));

    // Must run before the capacities and the output phase table, which use primeCount and
    // startFraction.
    findLatency (innerLatency);

    // Internal samples one chunk plus a step of leftover input can yield.
    const int internalReach = static_cast<int> (std::ceil ((inputStep + kChunk) / inputRatio));
    inputCapacity = inputStep + kInputSlack;
    internalCapacity = internalReach + kInternalSlack;
    outputCapacity = primeCount + 4 * (outputStep + inputStep) + internalReach + kOutputSlack;

    for (auto* fifo : { &inputFifoLeft, &inputFifoRight })
        fifo->assign (static_cast<std::size_t> (kHistory + inputCapacity), 0.0f);
    for (auto* block : { &internalLeft, &internalRight })
        block->assign (static_cast<std::size_t> (internalCapacity), 0.0f);
    for (auto* fifo : { &outputFifoLeft, &outputFifoRight })
        fifo->assign (static_cast<std::size_t> (kHistory + outputCapacity), 0.0f);

    inputPhases.clear();
    outputPhases.clear();
    fastInputFilter.setTaps (inputCoefficients->getRawCoefficients(), tapsOf (inputCoefficients));
    fastOutputFilter.setTaps (outputCoefficients->getRawCoefficients(), tapsOf (outputCoefficients));
    if (conversion == Conversion::polyphase)
    {
        // The input interpolators start at position 0 (a fresh one takes a sample first), the
        // output interpolators at the start fraction.
        if (const int phases = SincPhaseTable::phasesForRatio (inputRatio); phases > 0)
            inputPhases.build (phases, 0.0);
        // A count of zero or less leaves that direction unbuilt, so it falls back to JUCE's
        // interpolator.
        if (const int phases = SincPhaseTable::phasesForRatio (outputRatio); phases > 0)
            outputPhases.build (phases, startFraction);
    }

    reset();
}

void AtRate::findLatency (int innerLatency)
{
    const int inputTaps = tapsOf (inputCoefficients);
    const int outputTaps = tapsOf (outputCoefficients);
    // Input latency is in host samples; output latency is in internal samples and includes the
    // routine's own.
    inputLatency = kInterpolatorLatency + (hasInputFilter ? (inputTaps - 1) / 2 : 0);
    outputLatency = innerLatency + kInterpolatorLatency + (hasOutputFilter ? (outputTaps - 1) / 2 : 0);

    // Simulating one second of samples covers every pattern in which the two conversions can
    // take and deliver samples.
    const auto steps = static_cast<int> (std::max (hostRate, internalRate));
    // Lowest whole host latency that can hold the exact delay; the loop tries each larger one in
    // turn and returns the first that passes.
    auto candidate = static_cast<int> (std::floor (outputLatency * inputRatio + inputLatency));

    for (;;)
    {
        ++candidate;
        // Internal-rate delay still needed for a total of candidate host samples. It is covered by
        // prime zeros minus the start fraction.
        const double exact = (candidate - inputLatency) / inputRatio - outputLatency;
        const auto prime = static_cast<int> (std::ceil (exact - kWholeSampleMargin));
        if (prime < 1)
            continue;

        const double fraction = std::clamp (prime - exact, 0.0, kLargestStartFraction);

        // Starting fill and positions match what reset() sets up, so the simulation follows
        // convertIn and convertOut one host sample at a time.
        int outputHeld = prime - 1;
        int inputHeld = 0;
        double inputPos = 1.0;
        double outputPos = fraction;
        bool underrun = false;

        for (int s = 0; s < steps && ! underrun; ++s)
        {
            ++inputHeld;
            while (inputHeld >= inputStep)
            {
                while (inputPos >= 1.0)
                {
                    --inputHeld;
                    inputPos -= 1.0;
                }
                inputPos += inputRatio;
                ++outputHeld;
            }

            // Same test as the glitch check in convertOut: an output is due with fewer than
            // outputStep samples held.
            if (outputHeld < outputStep)
            {
                underrun = true;
                break;
            }

            while (outputPos >= 1.0)
            {
                --outputHeld;
                outputPos -= 1.0;
            }
            outputPos += outputRatio;
        }

        if (! underrun)
        {
            latency = candidate;
            primeCount = prime;
            startFraction = fraction;
            return;
        }
    }
}

void AtRate::reset()
{
    if (! active)
        return;

    for (auto* interpolator : { &inputLeft, &inputRight, &outputLeft, &outputRight })
        interpolator->reset();
    for (auto* filter : { &inputFilterLeft, &inputFilterRight, &outputFilterLeft, &outputFilterRight })
        filter->reset();
    fastInputFilter.reset();
    fastOutputFilter.reset();

    inputFill = 0;
    for (auto* fifo : { &inputFifoLeft, &inputFifoRight, &outputFifoLeft, &outputFifoRight })
        std::fill (fifo->begin(), fifo->end(), 0.0f);

    // One zero taken at speed = start fraction leaves the output interpolators at the start
    // fraction; the primed zeros behind it delay the first internal sample to the latency found.
    float discard = 0.0f;
    outputLeft.process (startFraction, outputFifoLeft.data() + kHistory, &discard, 1);
    outputRight.process (startFraction, outputFifoRight.data() + kHistory, &discard, 1);
    // Matches outputHeld = prime - 1 in the search.
    outputFill = primeCount - 1;

    // Same starting positions as the accepted simulation.
    inputPosition = 1.0;
    outputPosition = startFraction;
}

int AtRate::convertIn (const float* inL, const float* inR, int numSamples) noexcept
{
    float* fifoLeft = inputFifoLeft.data();
    float* fifoRight = inputFifoRight.data();

    const bool polyphase = inputPhases.isBuilt();

    for (int i = 0; i < numSamples; ++i)
    {
        // New samples go after the kHistory memory and any still-unread input.
        const int at = kHistory + inputFill + i;
        float left = inL[i];
        float right = inR[i];
        if (hasInputFilter)
        {
            if (polyphase)
            {
                fastInputFilter.processSample (left, right);
            }
            else
            {
                left = inputFilterLeft.processSample (left);
                right = inputFilterRight.processSample (right);
            }
        }
        fifoLeft[at] = left;
        fifoRight[at] = right;
    }
    inputFill += numSamples;

    // Too few inputs for one output: nothing is made, and the samples wait for the next call.
    if (inputFill < inputStep)
        return 0;

    int made = 0;
    int consumed = 0;
    PairedStereoDots dots (kUnscaled);

    while (made < internalCapacity)
    {
        if (polyphase)
        {
            // Whole steps advance the read pointer, as JUCE's interpolator consumes them; the
            // remaining fraction picks the weight row.
            while (inputPosition >= 1.0)
            {
                ++consumed;
                inputPosition -= 1.0;
            }
            // The memory is the kHistory samples before the read position.
            dots.add (inputPhases.weightsAt (inputPosition), fifoLeft + consumed, fifoRight + consumed,
                      internalLeft.data() + made, internalRight.data() + made);
            inputPosition += inputRatio;
        }
        else
        {
            // JUCE's interpolator keeps its own memory, so it receives samples from the read
            // position onward.
            const int used = inputLeft.process (inputRatio, fifoLeft + kHistory + consumed, internalLeft.data() + made, 1);
            inputRight.process (inputRatio, fifoRight + kHistory + consumed, internalRight.data() + made, 1);
            consumed += used;
        }

        ++made;
        // Stops once the remaining input cannot guarantee another output. internalCapacity caps
        // the count too.
        if (inputFill - consumed < inputStep)
            break;
    }
    // Must run before compact, since a pending dot still points into the FIFO memory that compact
    // moves.
    dots.finish();

    // Shifts the kHistory samples before the new read position, plus the unread fill, to the
    // front.
    compact (inputFifoLeft, consumed, kHistory + inputFill - consumed);
    compact (inputFifoRight, consumed, kHistory + inputFill - consumed);
    inputFill -= consumed;
    return made;
}

void AtRate::appendOutput (int numSamples) noexcept
{
    const bool polyphase = outputPhases.isBuilt();

    for (int i = 0; i < numSamples; ++i)
    {
        float filteredLeft = internalLeft[static_cast<std::size_t> (i)];
        float filteredRight = internalRight[static_cast<std::size_t> (i)];
        if (hasOutputFilter)
        {
            if (polyphase)
            {
                fastOutputFilter.processSample (filteredLeft, filteredRight);
            }
            else
            {
                filteredLeft = outputFilterLeft.processSample (filteredLeft);
                filteredRight = outputFilterRight.processSample (filteredRight);
            }
        }

        // Full FIFO: the sample is dropped and counted, though the filter state has already
        // advanced on it.
        if (outputFill >= outputCapacity)
        {
            ++glitchCount;
            continue;
        }

        const auto at = static_cast<std::size_t> (kHistory + outputFill);
        outputFifoLeft[at] = filteredLeft;
        outputFifoRight[at] = filteredRight;
        ++outputFill;
    }
}

void AtRate::convertOut (float* outL, float* outR, int numSamples) noexcept
{
    const float* fifoLeft = outputFifoLeft.data();
    const float* fifoRight = outputFifoRight.data();
    const bool polyphase = outputPhases.isBuilt();
    int consumed = 0;
    PairedStereoDots dots (makeupGain);

    for (int i = 0; i < numSamples; ++i)
    {
        // Underrun gives silence for this sample and counts a glitch; the latency search picks a
        // start that avoids this.
        if (outputFill - consumed < outputStep)
        {
            outL[i] = 0.0f;
            outR[i] = 0.0f;
            ++glitchCount;
            continue;
        }

        if (polyphase)
        {
            while (outputPosition >= 1.0)
            {
                ++consumed;
                outputPosition -= 1.0;
            }
            dots.add (outputPhases.weightsAt (outputPosition), fifoLeft + consumed, fifoRight + consumed, outL + i, outR + i);
            outputPosition += outputRatio;
        }
        else
        {
            float left = 0.0f;
            float right = 0.0f;
            const int used = outputLeft.process (outputRatio, fifoLeft + kHistory + consumed, &left, 1);
            outputRight.process (outputRatio, fifoRight + kHistory + consumed, &right, 1);
            consumed += used;
            // JUCE path scales here; the polyphase path scales inside the dot pairs.
            outL[i] = left * makeupGain;
            outR[i] = right * makeupGain;
        }
    }
    dots.finish();

    // Runs after dots.finish(), for the same reason as in convertIn.
    compact (outputFifoLeft, consumed, kHistory + outputFill - consumed);
    compact (outputFifoRight, consumed, kHistory + outputFill - consumed);
    outputFill -= consumed;
}

} // namespace ostdsp
