#include "BrasselEngine.h"

#include "BrasselDenormals.h"
#include "BrasselDesign.h"
#include "BrasselTables.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <initializer_list>

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#define BRASSEL_SHAPER_SSE 1
#include <emmintrin.h>
#else
#define BRASSEL_SHAPER_SSE 0
#endif

namespace brassel
{
namespace
{

// Parameter values of a fresh engine: tone and shaper on, component set 2,
// output at unity, enabled, not bypassed.
constexpr float kStartRaw[kParameterCount] = { 0, 1, 1, 0.5f, 0, 0, 0.5f, 1, 0 };
constexpr float kStartNormal[kParameterCount] = { 0, 1, 1, 0.6666667f, 0, 0, 0.5f, 1, 0 };
constexpr std::int32_t kStartStep[kParameterCount] = { 0, 1, 1, 2, 0, 0, 50, 1, 0 };

// Drive law: the tube sees 9.333 x the signal at no drive and 1 x at full.
constexpr double kDriveGainSpan = 8.333333333333334;
// Corner of the input low-pass: 68 kHz with the shaper off, falling by 55.5 kHz
// across the drive range.
constexpr double kInputCornerHz = 68000.0;
constexpr double kInputCornerDriveHz = 55500.0;
constexpr double kInputPoleLimit = 0.999999;
constexpr double kSqrtHalf = 0.7071067811865476;

// Tone circuit: the warmth pot spans 200 kOhm, 1 kOhm in series with the set's
// own resistance, 20 kOhm of load.
constexpr double kWarmthPotOhms = 200000.0;
constexpr double kToneSeriesOhms = 1000.0;
constexpr double kToneLoadOhms = 20000.0;
constexpr double kMinToneShape = 0.01;

constexpr double kDcBlockerHz = 7.5;
// Output level: -12..+12 dB across the normalised range, unity at 0.5.
constexpr double kOutputLevelSpan = 1.2000000000000002;
constexpr double kOutputLevelOffset = 0.6000000000000001;

// About 50 ms per smoothing step.
constexpr float kStepSeconds = 0.05f;

// Shaper: e = 2.35 a - 1.35 scales the input into the table's range.
constexpr float kShaperScale = 2.35f;
constexpr float kShaperOffset = 1.35f;
constexpr float kShaperInputGain = 0.2969696f;
constexpr float kShaperOutputGain = 0.84183705f;
constexpr std::uint32_t kInverseSqrtMagic = 0x5F3759DF;

int clampIndex (std::int32_t value, int lowest, int highest)
{
    return std::max (lowest, std::min (static_cast<int> (value), highest));
}

double unitClamp (double v)
{
    // Also turns NaN into 0.
    return v > 0.0 ? std::min (v, 1.0) : 0.0;
}

// 1 / e through the fast inverse square root of e^2 with one Newton step, with
// the sign of e. At e = 0 it gives a huge finite value, which the table index
// clamp then absorbs.
float fastReciprocal (float e)
{
    const float e2 = e * e;
    std::uint32_t bits;
    std::memcpy (&bits, &e2, sizeof bits);
    bits = kInverseSqrtMagic - (bits >> 1);
    float y;
    std::memcpy (&y, &bits, sizeof y);
    y = y * (1.5f - 0.5f * e2 * y * y);
    return std::copysign (y, e);
}

float tubeCurve (float scaled)
{
    // The clamp catches NaN (all comparisons false) before the index is taken.
    const float position = (scaled > 0.0f ? std::min (scaled, 1.0f) : 0.0f) * (kTubeTableSize - 1);
    const int i = std::min (static_cast<int> (position), kTubeTableSize - 1);
    const int next = std::min (i, kTubeTableSize - 2) + 1;
    const float here = kTubeTable[static_cast<std::size_t> (i)];
    return here + (kTubeTable[static_cast<std::size_t> (next)] - here) * (position - static_cast<float> (i));
}

// The shaper with its drive and mix holding: x + (outputGain a tubeCurve (inputGain x + 0.5) - x) mix,
// in place. Four samples side by side run the same operations, in the same order, as the
// one-sample form, so they give the same bits.
void shapeHeld (float* samples, int count, float inputGain, float outputGain, float mix)
{
    int j = 0;
#if BRASSEL_SHAPER_SSE
    const __m128 gainIn = _mm_set1_ps (inputGain), gainOut = _mm_set1_ps (outputGain), wet = _mm_set1_ps (mix);
    const __m128 half = _mm_set1_ps (0.5f), one = _mm_set1_ps (1.0f), zero = _mm_setzero_ps();
    const __m128 lastPosition = _mm_set1_ps (static_cast<float> (kTubeTableSize - 1));
    for (; j + 4 <= count; j += 4)
    {
        const __m128 x = _mm_loadu_ps (samples + j);
        const __m128 scaled = _mm_add_ps (_mm_mul_ps (gainIn, x), half);
        // Not above zero (NaN included) reads the table's start, as tubeCurve does.
        const __m128 position = _mm_mul_ps (_mm_and_ps (_mm_cmpgt_ps (scaled, zero), _mm_min_ps (scaled, one)), lastPosition);
        // The position lies in 0 ... size - 1 (so the one-sample form's clamp of the index never
        // bites), where truncation to an integer and back to a float give lane by lane what the
        // casts give. The table's values go straight into registers: written to memory lane by
        // lane and read back as one vector, they would wait for the stores to retire.
        const __m128i whole = _mm_cvttps_epi32 (position);
        alignas (16) std::int32_t indices[4];
        _mm_store_si128 (reinterpret_cast<__m128i*> (indices), whole);
        const auto tableAt = [] (int i) { return kTubeTable[static_cast<std::size_t> (i)]; };
        const auto nextOf = [] (int i) { return std::min (i, kTubeTableSize - 2) + 1; };
        const __m128 from = _mm_set_ps (tableAt (indices[3]), tableAt (indices[2]), tableAt (indices[1]), tableAt (indices[0]));
        const __m128 to = _mm_set_ps (tableAt (nextOf (indices[3])), tableAt (nextOf (indices[2])),
                                      tableAt (nextOf (indices[1])), tableAt (nextOf (indices[0])));
        const __m128 shaped = _mm_add_ps (from, _mm_mul_ps (_mm_sub_ps (to, from), _mm_sub_ps (position, _mm_cvtepi32_ps (whole))));
        const __m128 out = _mm_add_ps (x, _mm_mul_ps (_mm_sub_ps (_mm_mul_ps (gainOut, shaped), x), wet));
        _mm_storeu_ps (samples + j, out);
    }
#endif
    for (; j < count; ++j)
    {
        const float x = samples[j];
        const float shaped = tubeCurve (inputGain * x + 0.5f);
        samples[j] = x + (outputGain * shaped - x) * mix;
    }
}
} // namespace

BrasselEngine::BrasselEngine()
{
    std::copy (std::begin (kStartRaw), std::end (kStartRaw), raw.begin());
    std::copy (std::begin (kStartNormal), std::end (kStartNormal), normal.begin());
    std::copy (std::begin (kStartStep), std::end (kStartStep), step.begin());
}

int BrasselEngine::stepLengthFor (double rate, int block)
{
    const int maxBlockLength = std::max (1, block);
    const float wanted = std::floor (kStepSeconds * static_cast<float> (rate) + 0.5f);
    if (! (wanted >= 1.0f))
        return maxBlockLength;
    const int J = static_cast<int> (std::min (wanted, static_cast<float> (1 << 30)));
    if (J >= maxBlockLength)
        return (J + maxBlockLength - 1) / maxBlockLength * maxBlockLength;

    // The largest whole fraction of the block that is still at least J long.
    int taken = maxBlockLength;
    for (int k = 2; k < maxBlockLength; ++k)
    {
        if (maxBlockLength % k != 0)
            continue;
        if (maxBlockLength / k < J)
            return taken;
        taken = maxBlockLength / k;
    }
    return J;
}

void BrasselEngine::prepare (double rate, int newMaxBlock)
{
    sampleRateFloat = static_cast<float> (rate);
    sampleRate = sampleRateFloat;
    maxBlock = std::max (1, newMaxBlock);
    factor = oversamplingFactor (sampleRate);
    designKernels (factor, upKernel, downKernel);
    dsn::design (dcDesign, dsn::kFirstOrderHighPass, sampleRate, kDcBlockerHz, 0.0, 1.0);

    stepLength = stepLengthFor (sampleRate, maxBlock);
    stepInverse = 1.0f / static_cast<float> (stepLength);

    std::fill (rampScale.begin(), rampScale.end(), 1.0f);
    updateSwitchesAndDrive();
    updateTone();
    updateOutputGain();
    updateEnableTarget();
    enableDirty = false;
    setLatticeTargets (dcK0, dcDesign);

    for (int i = 0; i < smoothedCount; ++i)
    {
        current[static_cast<std::size_t> (i)] = previous[static_cast<std::size_t> (i)] = target[static_cast<std::size_t> (i)];
        increment[static_cast<std::size_t> (i)] = 0.0f;
    }

    for (auto& channel : channels)
    {
        channel.up.prepare (factor);
        channel.down.prepare (factor);
        channel.toneOut.assign (static_cast<std::size_t> (maxBlock), 0.0f);
        channel.oversampled.assign (static_cast<std::size_t> (maxBlock * factor), 0.0f);
        channel.decimated.assign (static_cast<std::size_t> (maxBlock), 0.0f);
        channel.dry.assign (static_cast<std::size_t> (maxBlock), 0.0f);
        channel.clear();
    }
    stepCounter = 0;
}

void BrasselEngine::Channel::clear()
{
    tone = {};
    inputLowPass = 0.0f;
    dcBlocker = {};
    up.clear();
    down.clear();
    dryDelay.fill (0.0f);
    dryIndex = 0;
}

void BrasselEngine::setParameter (int index, float rawValue, float normalValue, std::int32_t stepValue)
{
    if (index < 0 || index >= kParameterCount)
        return;
    const auto i = static_cast<std::size_t> (index);
    const bool changed = normal[i] != normalValue;
    raw[i] = rawValue;
    normal[i] = normalValue;
    step[i] = stepValue;
    if (changed)
    {
        if (index == paramBypass)
            enableDirty = true;
        onParam (index);
    }
}

void BrasselEngine::onParam (int index)
{
    switch (index)
    {
        case paramToneSwitch:
        case paramShaperSwitch:
        case paramDrive:
            updateSwitchesAndDrive();
            break;
        case paramComponentSet:
        case paramWarmth:
            updateTone();
            break;
        case paramOutputLevel:
            updateOutputGain();
            break;
        case paramEnable:
            updateEnableTarget();
            break;
        default:
            break;
    }
}

double BrasselEngine::computeEnable() const
{
    const bool anyStage = step[paramToneSwitch] != 0 || step[paramShaperSwitch] != 0;
    return anyStage && step[paramEnable] != 0 && step[paramBypass] == 0 ? 1.0 : 0.0;
}

void BrasselEngine::updateEnableTarget()
{
    enableTarget = computeEnable();
    target[wetAmount] = static_cast<float> (enableTarget);
}

void BrasselEngine::updateSwitchesAndDrive()
{
    toneOn = step[paramToneSwitch] != 0;
    shaperOn = step[paramShaperSwitch] != 0;
    switchFactor[0] = toneOn ? 1.0 : 0.0;
    switchFactor[1] = shaperOn ? 1.0 : 0.0;

    const double drive = unitClamp (normal[paramDrive]);
    driveGain = (1.0 - potLaw (drive)) * kDriveGainSpan + 1.0;

    // One-pole low-pass matched to the analog corner S.
    const double corner = shaperOn ? kInputCornerHz - kInputCornerDriveHz * drive : kInputCornerHz;
    double V = 1.0 / std::sqrt ((sampleRate / corner) * (sampleRate / corner) + 4.0);
    V = std::sqrt (std::min (2.0 * V, kInputPoleLimit));
    V = std::max (V, kSqrtHalf);
    const double W = V * V;
    const double X = std::cos (std::sqrt (1.0 - W) * 2.0 * kPi * corner / V / sampleRate);
    inputPole = (std::sqrt (X * X * W - 2.0 * X - W + 2.0) + V * X - V) * V / (1.0 - W);

    target[driveA] = static_cast<float> (driveGain);
    target[toneWet] = static_cast<float> (switchFactor[0]);
    target[shaperMix] = shaperOn ? 1.0f : 0.0f;
    inputCoefficient = static_cast<float> (inputPole);
    rampScale[driveA] = rampScale[shaperMix] = 1.0f / static_cast<float> (factor);
    enableDirty = true;

    const bool nowOn = computeEnable() >= 0.5;
    if (nowOn && wasOff)
        for (auto& channel : channels)
            channel.clear();
    wasOff = ! nowOn;
}

void BrasselEngine::updateTone()
{
    const int set = clampIndex (step[paramComponentSet], 0, kComponentSets - 1);
    const double R = (1.0 - potLaw (unitClamp (normal[paramWarmth]))) * kWarmthPotOhms + kSeriesResistance[set] + kToneSeriesOhms;
    const double C = kCapacitance[set];
    const double inductance = kInductance[set];
    const double hz = 1.0 / std::sqrt (inductance * C);   // resonance, radians per second
    const double l = (R + kToneLoadOhms) * C * hz;
    const double fPrime = 1.0 / (C * R * hz);
    const double q = std::sqrt (l * fPrime) * (l != 0.0 ? std::max (kMinToneShape, std::sqrt (fPrime / l)) : kMinToneShape);
    dsn::design (toneDesign, dsn::kPeaking, sampleRate, hz / (2.0 * kPi), q, l * fPrime);
    setLatticeTargets (toneK0, toneDesign);
}

void BrasselEngine::updateOutputGain()
{
    outputGain = std::pow (10.0, normal[paramOutputLevel] * kOutputLevelSpan - kOutputLevelOffset);
    target[outputGainValue] = static_cast<float> (outputGain);
}

void BrasselEngine::setLatticeTargets (int first, const double* design)
{
    const LatticeCoefficients c = latticeFromDesign (design);
    const auto base = static_cast<std::size_t> (first);
    target[base + 0] = static_cast<float> (c.k0);
    target[base + 1] = static_cast<float> (c.k1);
    target[base + 2] = static_cast<float> (c.k2);
    target[base + 3] = static_cast<float> (c.k3);
    target[base + 4] = static_cast<float> (c.a);
}

void BrasselEngine::smoothingStep (int samplesLeft, int& chunkLength)
{
    chunkLength = std::min (stepLength, samplesLeft);
    if (stepCounter < stepLength)
    {
        stepCounter += chunkLength;
        return;
    }
    for (std::size_t i = 0; i < static_cast<std::size_t> (smoothedCount); ++i)
    {
        const float start = previous[i];
        current[i] = start;
        previous[i] = target[i];
        increment[i] = rampScale[i] * (target[i] - start) * stepInverse;
    }
    stepCounter = chunkLength;
}

void BrasselEngine::process (float* left, float* right, int numSamples)
{
    float* const io[2] = { left, right };
    processBlock (io, 2, numSamples);
}

void BrasselEngine::processMono (float* samples, int numSamples)
{
    float* const io[1] = { samples };
    processBlock (io, 1, numSamples);
}

void BrasselEngine::processBlock (float* const* io, int numChannels, int numSamples)
{
    ScopedFlushDenormals noDenormals;

    if (enableDirty)
    {
        updateEnableTarget();
        enableDirty = false;
    }

    float* ptr[2] = { io[0], numChannels > 1 ? io[1] : nullptr };
    int done = 0;
    while (done < numSamples)
    {
        // Scratch buffers hold maxBlock samples; a longer call runs in pieces.
        int chunkLength = 0;
        smoothingStep (std::min (numSamples - done, maxBlock), chunkLength);
        processChunk (ptr, numChannels, chunkLength);
        for (int c = 0; c < numChannels; ++c)
            ptr[c] += chunkLength;
        done += chunkLength;
    }
}

void BrasselEngine::processChunk (float* const* io, int numChannels, int numSamples)
{
    for (int c = 0; c < numChannels; ++c)
    {
        auto& channel = channels[static_cast<std::size_t> (c)];
        for (int j = 0; j < numSamples; ++j)
        {
            channel.dry[static_cast<std::size_t> (j)] = channel.dryDelay[static_cast<std::size_t> (channel.dryIndex)];
            channel.dryDelay[static_cast<std::size_t> (channel.dryIndex)] = io[c][j];
            channel.dryIndex = (channel.dryIndex + 1) % kLatencySamples;
        }
    }

    const bool allHolding = std::all_of (increment.begin(), increment.end(), [] (float inc) { return inc == 0.0f; });
    if (numChannels == 2 && allHolding && current[wetAmount] >= 0.5f)
    {
        std::array<float, smoothedCount> values = current;
        runHeldWetPathStereo (io, values, numSamples);
        current = values;
    }
    else if (current[wetAmount] >= 0.5f || increment[wetAmount] != 0.0f)
    {
        // Both channels start from the same values; channel 0's end values stay.
        std::array<float, smoothedCount> reached = current;
        for (int c = numChannels - 1; c >= 0; --c)
        {
            std::array<float, smoothedCount> values = current;
            runWetPath (channels[static_cast<std::size_t> (c)], io[c], values, numSamples);
            if (c == 0)
                reached = values;
        }
        current = reached;
    }

    for (int c = 0; c < numChannels; ++c)
        std::copy_n (channels[static_cast<std::size_t> (c)].dry.data(), numSamples, io[c]);
}

void BrasselEngine::runHeldWetPathStereo (float* const* io, std::array<float, smoothedCount>& v, int numSamples)
{
    // Every value holds: what runWetPath does for each channel, with the two channels' filters
    // side by side in one loop so that neither channel's recursion waits on the other's. Each
    // value takes its one zero addition (which may turn -0 into +0), as there.
    for (auto& value : v)
        value += 0.0f;
    Channel& left = channels[0];
    Channel& right = channels[1];

    const float k0 = v[toneK0], k1 = v[toneK1], k2 = v[toneK2], k3 = v[toneK3], a = v[toneA], toneMix = v[toneWet];
    float* leftTone = left.toneOut.data();
    float* rightTone = right.toneOut.data();
    for (int j = 0; j < numSamples; ++j)
    {
        const float x = io[0][j];
        const float y = io[1][j];
        const float f = left.tone.process (x, k0, k1, k2, k3, a);
        const float g = right.tone.process (y, k0, k1, k2, k3, a);
        const float x1 = x + (f - x) * toneMix;
        const float y1 = y + (g - y) * toneMix;
        left.inputLowPass += (x1 - left.inputLowPass) * inputCoefficient;
        right.inputLowPass += (y1 - right.inputLowPass) * inputCoefficient;
        leftTone[j] = left.inputLowPass;
        rightTone[j] = right.inputLowPass;
    }

    const int oversampledLength = numSamples * factor;
    const float drive = v[driveA];
    const float inputGain = kShaperInputGain * fastReciprocal (kShaperScale * drive - kShaperOffset);
    for (Channel* channel : { &left, &right })
    {
        channel->up.process (channel->toneOut.data(), channel->oversampled.data(), numSamples, upKernel);
        shapeHeld (channel->oversampled.data(), oversampledLength, inputGain, kShaperOutputGain * drive, v[shaperMix]);
        channel->down.process (channel->oversampled.data(), channel->decimated.data(), numSamples, downKernel);
    }

    const float blockerK0 = v[dcK0], blockerK1 = v[dcK1], blockerK2 = v[dcK2];
    const float gain = v[outputGainValue], wetMix = v[wetAmount];
    float* leftDry = left.dry.data();
    float* rightDry = right.dry.data();
    for (int j = 0; j < numSamples; ++j)
    {
        float leftWet = left.dcBlocker.processFirstOrder (left.decimated[static_cast<std::size_t> (j)], blockerK0, blockerK1, blockerK2);
        float rightWet = right.dcBlocker.processFirstOrder (right.decimated[static_cast<std::size_t> (j)], blockerK0, blockerK1, blockerK2);
        leftWet *= gain;
        rightWet *= gain;
        leftDry[j] += (leftWet - leftDry[j]) * wetMix;
        rightDry[j] += (rightWet - rightDry[j]) * wetMix;
    }
}

void BrasselEngine::runWetPath (Channel& channel, const float* input, std::array<float, smoothedCount>& v, int numSamples)
{
    // Each ramp stops at the end of its step: when chunks do not divide the step
    // the counter runs past it, and an unclamped ramp would overshoot its target
    // (the drive could then cross the shaper's singular point).
    auto glide = [&] (int index) {
        const auto i = static_cast<std::size_t> (index);
        const float inc = increment[i];
        float value = v[i] + inc;
        if (inc > 0.0f)
            value = std::min (value, previous[i]);
        else if (inc < 0.0f)
            value = std::max (value, previous[i]);
        v[i] = value;
    };
    // Between steps every increment is zero and each glide only adds it: after the first
    // addition (which may turn -0 into +0) the values hold, so a loop whose values all hold
    // takes them once, before it starts, and gives the same samples.
    auto holding = [&] (std::initializer_list<int> indices) {
        for (int index : indices)
            if (increment[static_cast<std::size_t> (index)] != 0.0f)
                return false;
        for (int index : indices)
            glide (index);
        return true;
    };

    float* toneOut = channel.toneOut.data();
    if (holding ({ toneWet, toneA, toneK0, toneK1, toneK2, toneK3 }))
    {
        const float k0 = v[toneK0], k1 = v[toneK1], k2 = v[toneK2], k3 = v[toneK3], a = v[toneA], mix = v[toneWet];
        for (int j = 0; j < numSamples; ++j)
        {
            const float x = input[j];
            const float f = channel.tone.process (x, k0, k1, k2, k3, a);
            const float y1 = x + (f - x) * mix;
            channel.inputLowPass += (y1 - channel.inputLowPass) * inputCoefficient;
            toneOut[j] = channel.inputLowPass;
        }
    }
    else
    {
        for (int j = 0; j < numSamples; ++j)
        {
            for (int index : { toneWet, toneA, toneK0, toneK1, toneK2, toneK3 })
                glide (index);
            const float x = input[j];
            const float f = channel.tone.process (x, v[toneK0], v[toneK1], v[toneK2], v[toneK3], v[toneA]);
            const float y1 = x + (f - x) * v[toneWet];
            channel.inputLowPass += (y1 - channel.inputLowPass) * inputCoefficient;
            toneOut[j] = channel.inputLowPass;
        }
    }

    float* oversampled = channel.oversampled.data();
    channel.up.process (toneOut, oversampled, numSamples, upKernel);

    const int oversampledLength = numSamples * factor;
    if (holding ({ shaperMix, driveA }))
    {
        const float a = v[driveA];
        const float inputGain = kShaperInputGain * fastReciprocal (kShaperScale * a - kShaperOffset);
        shapeHeld (oversampled, oversampledLength, inputGain, kShaperOutputGain * a, v[shaperMix]);
    }
    else
    {
        for (int j = 0; j < oversampledLength; ++j)
        {
            glide (shaperMix);
            const float a = v[driveA];
            const float g = fastReciprocal (kShaperScale * a - kShaperOffset);
            const float x = oversampled[j];
            const float shaped = tubeCurve (kShaperInputGain * g * x + 0.5f);
            oversampled[j] = x + (kShaperOutputGain * a * shaped - x) * v[shaperMix];
            glide (driveA);
        }
    }

    float* decimated = channel.decimated.data();
    channel.down.process (oversampled, decimated, numSamples, downKernel);

    float* dry = channel.dry.data();
    if (holding ({ dcK0, dcK1, dcK2, dcK3, dcA, outputGainValue, wetAmount }))
    {
        const float k0 = v[dcK0], k1 = v[dcK1], k2 = v[dcK2], gain = v[outputGainValue], mix = v[wetAmount];
        for (int j = 0; j < numSamples; ++j)
        {
            float wet = channel.dcBlocker.processFirstOrder (decimated[j], k0, k1, k2);
            wet *= gain;
            dry[j] += (wet - dry[j]) * mix;
        }
    }
    else
    {
        for (int j = 0; j < numSamples; ++j)
        {
            for (int index : { dcK0, dcK1, dcK2, dcK3, dcA })
                glide (index);
            float wet = channel.dcBlocker.processFirstOrder (decimated[j], v[dcK0], v[dcK1], v[dcK2]);
            glide (outputGainValue);
            wet *= v[outputGainValue];
            glide (wetAmount);
            dry[j] += (wet - dry[j]) * v[wetAmount];
        }
    }
}
} // namespace brassel
