#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace cresmere
{

/** The fixed structure of the hall. Every position is an offset, in core steps, from the delay
    memory's moving write position, so a value at position + d was written d steps ago. */
struct Mode
{
    static constexpr int kNumDiffusers = 4;
    static constexpr int kNumNested = 10;
    static constexpr int kNumTaps = 4;

    std::array<std::uint32_t, kNumDiffusers> diffuserInputs;
    std::array<std::uint32_t, kNumDiffusers> diffuserOutputs;
    std::array<float, kNumDiffusers> diffuserCoefficients;
    std::array<std::uint32_t, kNumNested> nestedInputs;
    std::array<std::uint32_t, kNumNested> nestedOutputs;
    std::array<float, kNumNested> nestedCoefficients;
    std::array<std::uint32_t, kNumTaps> outputTapsLeft;
    std::array<std::uint32_t, kNumTaps> outputTapsRight;
    std::uint32_t leftFeedbackRead, leftWrite, rightFeedbackRead, rightWrite;
    float defaultGainHigh, defaultGainLow;
};

/** The figure-eight tank: the left half runs from position 0 to 7200 (two diffusers, then the
    nested groups 1200-3117 and 3360-6096), the right half from 7224 to 13464; each half's end
    feeds the other half's start. */
inline constexpr Mode kMode0 {
    { 3, 172, 7227, 7372 },
    { 171, 460, 7371, 7612 },
    { -0.75f, -0.656f, -0.75f, -0.656f },
    { 1200, 1332, 3360, 3480, 3600, 8424, 8544, 10584, 10704, 10824 },
    { 3117, 2688, 6096, 5164, 4632, 10231, 9974, 13452, 12511, 12026 },
    { -0.5f, -0.25f, -0.5f, -0.25f, -0.25f, -0.5f, -0.25f, -0.5f, -0.25f, -0.25f },
    { 642, 3144, 10368, 6480 },
    { 7708, 10560, 3336, 13458 },
    13464, 0, 7200, 7224,
    0.6163288f, 0.7242275f
};

/** Stereo hall reverb that always runs at 48000 Hz. Each pair of input samples is decimated by a
    polyphase half-band filter into one step of the reverb core (24000 steps per second), and every
    core step is interpolated back into two output samples. Decay and diffusion are set from outside
    through parameters(). */
class ConcertHall
{
public:
    /** Everything the owner may tune. The stored single-precision values are the ones the hall is
        voiced with; the design values beside them say where the coefficients come from. */
    struct Parameters
    {
        float gainHigh = kMode0.defaultGainHigh; // feedback gain of the band above the damping split
        float gainLow = kMode0.defaultGainLow;   // feedback gain of the band below it
        float decay = 0.42048031f;               // the decay control that gives those gains: 4.0 s
        float loopLength = 13452.001f;           // tank loop in core steps, used to turn a time into gains
        float diffusion1 = 1.0f;                 // scale of the diffuser coefficients
        float diffusion2 = 1.0f;                 // scale of the nested allpass coefficients
        std::array<float, Mode::kNumTaps> outputTapGains { 0.734375f, 0.546875f, -0.34375f, 0.3125f };
        float bassMultiplier = 1.5f;             // the low band decays this many times slower
        float shelfFrequency = 6000.0f;          // tank high shelf design corner (Hz at the core rate)
        float shelfGain = 0.06309574f;           // tank high shelf top gain, -24 dB
        float shelfB0 = 0.47524056f;
        float shelfB1 = 0.40456077f;
        float shelfPole = 0.1201987f;
        float outputShelfA1 = -0.31268185f;      // -40 dB high shelf at 8 kHz after the interpolator
        float outputShelfB0 = 0.3502225f;
        float outputShelfB1 = 0.33709568f;
        float lowCutA1 = -0.99869186f;           // 10 Hz low cut after the interpolator
        float dampingCoefficient = 0.07557207f;  // one-pole split at 300 Hz between the two bands
        float dampingPole = 0.9244279f;
    };

    ConcertHall();

    /** Allocates and clears every memory; not real-time safe. */
    void prepare (double sampleRate);

    /** Sets the pre-delay; a length below two samples becomes a one-sample delay. Allocates. */
    void setPreDelay (float milliseconds);

    /** One block; numSamples must be even (an odd last sample is neither read nor written).
        Scratch storage grows to the longest block seen and never shrinks, so once a block of n
        samples has been rendered no later block of at most n samples allocates. */
    void render (const float* inL, const float* inR, float* outL, float* outR, int numSamples);

    Parameters& parameters() noexcept { return params; }
    const Parameters& parameters() const noexcept { return params; }
    int preDelayLength() const noexcept { return preDelayLengthSamples; }

private:
    static constexpr std::uint32_t kMemorySize = 1u << 18;
    static constexpr std::uint32_t kMemoryMask = kMemorySize - 1;
    static constexpr std::uint32_t kRingSize = 1u << 17;
    static constexpr std::uint32_t kRingMask = kRingSize - 1;
    static constexpr std::uint32_t kExchangeSize = 1024;
    static constexpr std::uint32_t kExchangeMask = kExchangeSize - 1;
    static constexpr int kHalfBandStages = 4;

    // Lanes of the half-band paths run side by side: left A, left B, right A, right B.
    static constexpr int kHalfBandLanes = 4;

    // The allpass states of the four paths, stage after stage, each stage's four lanes together.
    struct HalfBandLanes
    {
        alignas (16) std::array<float, kHalfBandStages * kHalfBandLanes> states {};
    };

    struct Decimator
    {
        float previousOdd = 0.0f;
        float savedEmphasis = 0.0f;
    };

    struct Section
    {
        float a1 = 0.0f, b0 = 0.0f, b1 = 0.0f, state = 0.0f;
    };

    struct TankHalfState
    {
        float damping = 0.0f;
        float shelf = 0.0f;
    };

    using OutputSections = std::array<Section, 3>;

    void processFull (const float* inL, const float* inR, float* wetL, float* wetR, int numSamples);
    // One core step from two input samples of each channel.
    void decimate (const float* twoLeft, const float* twoRight, float& left, float& right) noexcept;
    // Two output samples of each channel from one core step.
    void interpolate (float left, float right, float* twoLeft, float* twoRight) noexcept;
    float inject (TankHalfState& half, float fed, float input) noexcept;
    float& at (std::uint32_t offset) noexcept { return memory[(writePosition + offset) & kMemoryMask]; }

    double sampleRate = 48000.0;
    std::vector<float> memory;
    std::vector<float> inputRingLeft, inputRingRight;
    std::uint32_t writePosition = 0;
    std::uint32_t ringPositionLeft = 0, ringPositionRight = 0;
    TankHalfState leftHalf, rightHalf;
    Decimator decimatorLeft, decimatorRight;
    HalfBandLanes decimatorPaths, interpolatorPaths;
    OutputSections sectionsLeft, sectionsRight;
    Mode mode = kMode0;
    Parameters params;
    std::vector<float> preDelayLeft, preDelayRight;
    int preDelayIndex = 0;
    int preDelayLengthSamples = 1;
    std::vector<float> preDelayedLeft, preDelayedRight, wetLeft, wetRight;
    float dryGain = 0.0f;
    float wetGain = 1.0f;
    std::array<float, kExchangeSize> exchangeA {};
    std::array<float, kExchangeSize> exchangeB {};
    std::uint32_t exchangeIndexA = 0, exchangeIndexB = 0;
};

} // namespace cresmere
