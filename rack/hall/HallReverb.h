#pragma once

#include "rack/hall/AtRate.h"
#include "rack/hall/ConcertHall.h"

#include <array>
#include <cmath>
#include <memory>

namespace ostdsp
{

/** The hall reverb the rest of the plug-in uses: the concert hall, which always runs at 48000 Hz,
    behind the fixed-rate resampler, taking any number of samples per call although the hall only
    takes pairs. Fully wet; callers mix and align their dry paths with latency(). */
class HallReverb
{
public:
    static constexpr double kHallRate = 48000.0;

    HallReverb();
    ~HallReverb();

    /** Outside the audio callback. Clears the hall, the carries and the resampler and forgets the
        last applied decay and diffusion (the hall keeps them until the next setter call). */
    void prepare (double sampleRate);

    /** Stereo, fully wet, any count; outputs may be the inputs. Allocates nothing. */
    void process (const float* inL, const float* inR, float* outL, float* outR, int numSamples)
    {
        if (resampler.isActive())
            resampler.process (inL, inR, outL, outR, numSamples,
                               [this] (float* left, float* right, int count) { processAt48k (left, right, left, right, count); });
        else
            processAt48k (inL, inR, outL, outR, numSamples);
    }

    /** Runs the hall on 48000 Hz samples, any count, one sample behind the hall's own output. */
    void processAt48k (const float* inL, const float* inR, float* outL, float* outR, int numSamples);

    /** decay 0..1 (callers clamp): reverberation time decay^(1 / 0.2977) x 69.8 + 0.2 s, so 0 gives
        0.2 s, 1 gives 70 s and 0.42048031 the hall's own 4 s. Recomputes only on change. */
    void setDecay (float decay)
    {
        if (decay == lastDecay)
            return;

        auto& parameters = engine->parameters();
        parameters.decay = decay;
        const float shaped = decay > 0.0f
                                 ? static_cast<float> (std::exp (std::log (static_cast<double> (decay)) / kDecayCurve))
                                 : 0.0f;
        const float seconds = shaped * kDecaySpanSeconds + kShortestDecaySeconds;
        parameters.gainHigh = loopGain (parameters.loopLength, seconds);
        parameters.gainLow = loopGain (parameters.loopLength, parameters.bassMultiplier * seconds);
        lastDecay = decay;
    }

    /** diffusion 0..1 scales both the diffusers and the nested allpasses. */
    void setDiffusion (float diffusion)
    {
        if (diffusion == lastDiffusion)
            return;

        auto& parameters = engine->parameters();
        parameters.diffusion1 = diffusion;
        parameters.diffusion2 = diffusion;
        lastDiffusion = diffusion;
    }

    /** Delay of the output in host samples: 1 at 48000 Hz, 194 at 44100 Hz, 340 at 96000 Hz. */
    int latency() const noexcept { return resampler.getLatency(); }

    const cresmere::ConcertHall& hall() const noexcept { return *engine; }

private:
    static constexpr int kGroup = 63;        // a group plus one carried sample is at most 64
    static constexpr int kStaging = kGroup + 1;
    static constexpr float kForget = -1.0f;  // never a valid setting, so the next setter applies

    // Decay control to reverberation time: seconds = decay^(1 / kDecayCurve) x span + shortest.
    static constexpr double kDecayCurve = 0.2976526618003845;
    static constexpr float kDecaySpanSeconds = 69.8f;
    static constexpr float kShortestDecaySeconds = 0.2f;
    static constexpr float kLnSixtyDb = -6.9077554f; // ln 0.001
    static constexpr float kCoreStepsPerSecond = 24000.0f;

    /** Gain per tank half so that a full loop loses 60 dB in `seconds`; each half takes the root. */
    static float loopGain (float loopLength, float seconds)
    {
        const float exponent = loopLength * kLnSixtyDb / (seconds * kCoreStepsPerSecond);
        return std::abs (std::sqrt (std::exp (exponent)));
    }

    std::unique_ptr<cresmere::ConcertHall> engine;
    std::array<float, kStaging> inputStagingLeft {}, inputStagingRight {};
    std::array<float, kStaging + 1> outputStagingLeft {}, outputStagingRight {};
    float carriedInputLeft = 0.0f, carriedInputRight = 0.0f;
    float carriedOutputLeft = 0.0f, carriedOutputRight = 0.0f;
    bool carryIn = false, carryOut = true;
    float lastDecay = kForget, lastDiffusion = kForget;
    AtRate resampler;
};

} // namespace ostdsp
