#include "rack/hall/ConcertHall.h"

#include <algorithm>

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#define CRESMERE_HALF_BAND_SSE 1
#include <emmintrin.h>
#else
#define CRESMERE_HALF_BAND_SSE 0
#endif

namespace cresmere
{

namespace
{
// Polyphase half-band pair: path A and path B, four first-order allpass stages each. The same
// pair decimates the input into core steps and interpolates the tank back to 48000 Hz.
constexpr std::array<float, 4> kHalfBandA { 0.03583279f, 0.27204013f, 0.5720572f, 0.8271248f };
constexpr std::array<float, 4> kHalfBandB { 0.13409014f, 0.42432487f, 0.70629215f, 0.9415031f };

// x[m - 1] - K x[m] before the decimator and the pole K in the last output section together
// make a first-order allpass: the tilt exists only inside the tank.
constexpr float kEmphasis = 0.7554991f;

// Each channel's decimated input reaches the tank this many core steps later (20 ms).
constexpr std::uint32_t kInputDelaySteps = 480;

// Positions where one extra step of delay is slipped in: the delayed sample that the innermost
// nested allpass of each half reads on the next step.
constexpr std::uint32_t kExchangePositionA = 4632;
constexpr std::uint32_t kExchangePositionB = 12026;

constexpr float kOutputScale = 0.9999285f;
constexpr float kDefaultPreDelayMs = 20.0f;
constexpr float kDryGain = -4.3708262e-8f; // in effect silence: the hall is used fully wet
constexpr float kWetGain = 1.0f;

inline float allpassStage (float& state, float coefficient, float x) noexcept
{
    const float w = x - coefficient * state;
    const float y = coefficient * w + state;
    state = w;
    return y;
}

// Each stage's coefficients in the lane order of the paths run side by side: left A, left B,
// right A, right B.
constexpr std::size_t kLanes = 4;
alignas (16) constexpr float kHalfBandLaneCoefficients[kHalfBandA.size() * kLanes] {
    kHalfBandA[0], kHalfBandB[0], kHalfBandA[0], kHalfBandB[0], kHalfBandA[1], kHalfBandB[1], kHalfBandA[1], kHalfBandB[1],
    kHalfBandA[2], kHalfBandB[2], kHalfBandA[2], kHalfBandB[2], kHalfBandA[3], kHalfBandB[3], kHalfBandA[3], kHalfBandB[3],
};

// The four paths, each through its four allpass stages: lane by lane the operations of
// allpassStage, so each path gets the bits it gets alone.
inline void runPaths (float* states, float* lanes) noexcept
{
#if CRESMERE_HALF_BAND_SSE
    __m128 x = _mm_loadu_ps (lanes);
    for (std::size_t stage = 0; stage < kHalfBandA.size(); ++stage)
    {
        const __m128 coefficient = _mm_load_ps (kHalfBandLaneCoefficients + stage * kLanes);
        const __m128 state = _mm_load_ps (states + stage * kLanes);
        const __m128 w = _mm_sub_ps (x, _mm_mul_ps (coefficient, state));
        x = _mm_add_ps (_mm_mul_ps (coefficient, w), state);
        _mm_store_ps (states + stage * kLanes, w);
    }
    _mm_storeu_ps (lanes, x);
#else
    for (std::size_t lane = 0; lane < kLanes; ++lane)
        for (std::size_t stage = 0; stage < kHalfBandA.size(); ++stage)
            lanes[lane] = allpassStage (states[stage * kLanes + lane], kHalfBandLaneCoefficients[stage * kLanes + lane], lanes[lane]);
#endif
}
} // namespace

ConcertHall::ConcertHall() = default;

void ConcertHall::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

    memory.assign (kMemorySize, 0.0f);
    inputRingLeft.assign (kRingSize, 0.0f);
    inputRingRight.assign (kRingSize, 0.0f);
    writePosition = 0;
    ringPositionLeft = 0;
    ringPositionRight = 0;

    leftHalf = {};
    rightHalf = {};
    decimatorLeft = {};
    decimatorRight = {};
    decimatorPaths = {};
    interpolatorPaths = {};
    exchangeA.fill (0.0f);
    exchangeB.fill (0.0f);
    exchangeIndexA = 0;
    exchangeIndexB = 0;

    for (auto* sections : { &sectionsLeft, &sectionsRight })
    {
        (*sections)[0] = { params.outputShelfA1, params.outputShelfB0, params.outputShelfB1, 0.0f };
        (*sections)[1] = { params.lowCutA1, 1.0f, -1.0f, 0.0f };
        (*sections)[2] = { -kEmphasis, 1.0f, 0.0f, 0.0f };
    }

    setPreDelay (kDefaultPreDelayMs);

    dryGain = kDryGain;
    wetGain = kWetGain;
}

void ConcertHall::setPreDelay (float milliseconds)
{
    const auto length = static_cast<int> (sampleRate * static_cast<double> (milliseconds) / 1000.0 + 0.5);
    preDelayLengthSamples = length >= 2 ? length : 1;
    preDelayLeft.assign (static_cast<std::size_t> (preDelayLengthSamples), 0.0f);
    preDelayRight.assign (static_cast<std::size_t> (preDelayLengthSamples), 0.0f);
    preDelayIndex = 0;
}

void ConcertHall::render (const float* inL, const float* inR, float* outL, float* outR, int numSamples)
{
    if (numSamples <= 0)
        return;

    const auto n = static_cast<std::size_t> (numSamples);
    preDelayedLeft.resize (n);
    preDelayedRight.resize (n);
    wetLeft.resize (n);
    wetRight.resize (n);

    for (std::size_t k = 0; k < n; ++k)
    {
        const auto index = static_cast<std::size_t> (preDelayIndex);
        preDelayedLeft[k] = preDelayLeft[index];
        preDelayLeft[index] = inL[k];
        preDelayedRight[k] = preDelayRight[index];
        preDelayRight[index] = inR[k];
        if (++preDelayIndex == preDelayLengthSamples)
            preDelayIndex = 0;
    }

    processFull (preDelayedLeft.data(), preDelayedRight.data(), wetLeft.data(), wetRight.data(), numSamples);

    // With an odd count the last sample is left alone, as processFull leaves it unwritten.
    const auto written = n & ~static_cast<std::size_t> (1);
    for (std::size_t k = 0; k < written; ++k)
    {
        outL[k] = inL[k] * dryGain + wetLeft[k] * wetGain;
        outR[k] = inR[k] * dryGain + wetRight[k] * wetGain;
    }
}

void ConcertHall::decimate (const float* twoLeft, const float* twoRight, float& left, float& right) noexcept
{
    const auto emphasise = [] (Decimator& decimator, const float* two, float& inputA, float& inputB)
    {
        inputA = decimator.previousOdd - kEmphasis * two[0];
        decimator.previousOdd = two[1];
        inputB = decimator.savedEmphasis;
        decimator.savedEmphasis = two[0] - kEmphasis * two[1];
    };
    float lanes[kLanes] {};
    emphasise (decimatorLeft, twoLeft, lanes[0], lanes[1]);
    emphasise (decimatorRight, twoRight, lanes[2], lanes[3]);
    runPaths (decimatorPaths.states.data(), lanes);
    left = 0.5f * (lanes[0] + lanes[1]);
    right = 0.5f * (lanes[2] + lanes[3]);
}

void ConcertHall::interpolate (float left, float right, float* twoLeft, float* twoRight) noexcept
{
    const auto shape = [] (OutputSections& sections, float x)
    {
        for (auto& section : sections)
        {
            const float y = section.b0 * x + section.state;
            section.state = section.b1 * x - section.a1 * y;
            x = y;
        }
        return x * kOutputScale;
    };

    // Path A gives the even output sample, path B the odd one.
    float lanes[kLanes] { left, left, right, right };
    runPaths (interpolatorPaths.states.data(), lanes);
    twoLeft[0] = shape (sectionsLeft, lanes[0]);
    twoLeft[1] = shape (sectionsLeft, lanes[1]);
    twoRight[0] = shape (sectionsRight, lanes[2]);
    twoRight[1] = shape (sectionsRight, lanes[3]);
}

float ConcertHall::inject (TankHalfState& half, float fed, float input) noexcept
{
    // Two-band damping: the one-pole low band decays with gain low, the rest with gain high.
    const float low = params.dampingCoefficient * fed + half.damping;
    half.damping = params.dampingPole * low;
    const float q = params.gainHigh * (fed - low) + params.gainLow * low + input;

    const float shelved = params.shelfB0 * q + half.shelf;
    half.shelf = params.shelfPole * shelved + params.shelfB1 * q;
    return shelved;
}

void ConcertHall::processFull (const float* inL, const float* inR, float* wetL, float* wetR, int numSamples)
{
    if (numSamples < 2)
        return;

    std::array<float, Mode::kNumDiffusers> diffuserCoefficients {};
    for (std::size_t k = 0; k < diffuserCoefficients.size(); ++k)
        diffuserCoefficients[k] = params.diffusion1 * mode.diffuserCoefficients[k];

    std::array<float, Mode::kNumNested> nestedCoefficients {};
    for (std::size_t k = 0; k < nestedCoefficients.size(); ++k)
        nestedCoefficients[k] = params.diffusion2 * mode.nestedCoefficients[k];

    for (int j = 0; j + 1 < numSamples; j += 2)
    {
        decimate (inL + j, inR + j, inputRingLeft[ringPositionLeft], inputRingRight[ringPositionRight]);

        const float delayedLeft = inputRingLeft[(ringPositionLeft + kInputDelaySteps) & kRingMask];
        const float delayedRight = inputRingRight[(ringPositionRight + kInputDelaySteps) & kRingMask];
        at (mode.leftWrite) = inject (leftHalf, at (mode.leftFeedbackRead), delayedLeft);
        at (mode.rightWrite) = inject (rightHalf, at (mode.rightFeedbackRead), delayedRight);

        for (std::size_t k = 0; k < diffuserCoefficients.size(); ++k)
        {
            const float c = diffuserCoefficients[k];
            float& input = at (mode.diffuserInputs[k]);
            float& output = at (mode.diffuserOutputs[k]);
            const float x = input;
            const float y = c * x + output;
            output = y;
            input = x - c * y;
        }

        for (std::size_t k = 0; k < nestedCoefficients.size(); ++k)
        {
            const float c = nestedCoefficients[k];
            float& input = at (mode.nestedInputs[k]);
            float& output = at (mode.nestedOutputs[k]);
            const float x = input;
            const float d = output;
            const float w = x - c * d;
            input = w;
            output = c * w + d;
        }

        float left = 0.0f;
        float right = 0.0f;
        for (std::size_t i = 0; i < Mode::kNumTaps; ++i)
        {
            left += params.outputTapGains[i] * at (mode.outputTapsLeft[i]);
            right += params.outputTapGains[i] * at (mode.outputTapsRight[i]);
        }

        // The exchange rings' read index trails their write index by one, which slips exactly one
        // extra step of delay in at the two exchange positions.
        float& slotA = at (kExchangePositionA - 1);
        exchangeA[exchangeIndexA] = slotA;
        slotA = exchangeA[(exchangeIndexA + 1) & kExchangeMask];
        float& slotB = at (kExchangePositionB - 1);
        exchangeB[exchangeIndexB] = slotB;
        slotB = exchangeB[(exchangeIndexB + 1) & kExchangeMask];
        exchangeIndexA = (exchangeIndexA - 1) & kExchangeMask;
        exchangeIndexB = (exchangeIndexB - 1) & kExchangeMask;

        interpolate (left, right, wetL + j, wetR + j);

        writePosition = (writePosition - 1) & kMemoryMask;
        ringPositionLeft = (ringPositionLeft - 1) & kRingMask;
        ringPositionRight = (ringPositionRight - 1) & kRingMask;
    }
}

} // namespace cresmere
