#include "rack/hall/HallReverb.h"

#include <algorithm>

namespace ostdsp
{

namespace
{
// The carried output makes processAt48k run one sample behind the hall.
constexpr int kLagSamples = 1;
constexpr float kNoPreDelayMs = 0.0f;
} // namespace

HallReverb::HallReverb()
    : engine (std::make_unique<cresmere::ConcertHall>())
{
}

HallReverb::~HallReverb() = default;

void HallReverb::prepare (double sampleRate)
{
    engine->prepare (kHallRate);
    engine->setPreDelay (kNoPreDelayMs);

    // One silent block of the largest size rendered here sizes the hall's scratch storage, so the
    // audio thread never allocates; the second preparation clears what the block left behind.
    const std::array<float, kStaging> silence {};
    engine->render (silence.data(), silence.data(), outputStagingLeft.data(), outputStagingRight.data(), kStaging);
    engine->prepare (kHallRate);
    engine->setPreDelay (kNoPreDelayMs);

    lastDecay = kForget;
    lastDiffusion = kForget;
    carryIn = false;
    carryOut = true;
    carriedInputLeft = carriedInputRight = 0.0f;
    carriedOutputLeft = carriedOutputRight = 0.0f;
    inputStagingLeft.fill (0.0f);
    inputStagingRight.fill (0.0f);
    outputStagingLeft.fill (0.0f);
    outputStagingRight.fill (0.0f);

    resampler.prepare (sampleRate, kHallRate, kLagSamples);
}

void HallReverb::processAt48k (const float* inL, const float* inR, float* outL, float* outR, int numSamples)
{
    for (int done = 0; done < numSamples;)
    {
        const int group = std::min (kGroup, numSamples - done);

        // An odd sample waits for its partner: the hall only takes pairs.
        int total = 0;
        if (carryIn)
        {
            inputStagingLeft[0] = carriedInputLeft;
            inputStagingRight[0] = carriedInputRight;
            total = 1;
        }
        std::copy (inL + done, inL + done + group, inputStagingLeft.begin() + total);
        std::copy (inR + done, inR + done + group, inputStagingRight.begin() + total);
        total += group;

        carryIn = (total % 2) != 0;
        if (carryIn)
        {
            carriedInputLeft = inputStagingLeft[static_cast<std::size_t> (total - 1)];
            carriedInputRight = inputStagingRight[static_cast<std::size_t> (total - 1)];
        }

        int renderStart = 0;
        if (carryOut)
        {
            outputStagingLeft[0] = carriedOutputLeft;
            outputStagingRight[0] = carriedOutputRight;
            renderStart = 1;
        }

        const int even = total & ~1;
        if (even > 0)
            engine->render (inputStagingLeft.data(), inputStagingRight.data(),
                            outputStagingLeft.data() + renderStart, outputStagingRight.data() + renderStart, even);

        std::copy (outputStagingLeft.begin(), outputStagingLeft.begin() + group, outL + done);
        std::copy (outputStagingRight.begin(), outputStagingRight.begin() + group, outR + done);

        // One rendered sample is always left over or missing: it becomes the next group's first.
        const int available = renderStart + even;
        carryOut = group < available;
        if (carryOut)
        {
            carriedOutputLeft = outputStagingLeft[static_cast<std::size_t> (group)];
            carriedOutputRight = outputStagingRight[static_cast<std::size_t> (group)];
        }

        done += group;
    }
}

} // namespace ostdsp
