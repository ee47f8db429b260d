/*
 * Filters a stereo block in place with trapezoidal state-variable stages whose coefficients come
 * only from prepare, which derives them from cutoff and sample rate. With r2 = √2 each stage is
 * Butterworth. The low-pass and high-pass outputs run two identical stages in series, so their
 * slopes add. The all-pass output uses the first stage alone. Each channel keeps its own two state
 * values per stage, so prepare must run again after any change of cutoff.
 */
#include "LinkwitzNode.h"

#include <cmath>

namespace spoolwyn::net
{
namespace
{
    struct StageOut
    {
        float hp, bp, lp;
    };

    StageOut tick(float x, float& z1, float& z2, float g, float r2, float h)
    {
        const float hp = (x - (r2 + g) * z1 - z2) * h;
        const float bp = g * hp + z1;
        z1 = g * hp + bp;
        const float lp = g * bp + z2;
        z2 = g * bp + lp;
        return { hp, bp, lp };
    }

    float flushed(float state, float floor)
    {
        return std::fabs(state) <= floor ? 0.0f : state;
    }
} // namespace

void LinkwitzNode::prepare(double rate)
{
    sampleRate = rate;
    // Example: a 2000 Hz cutoff at 48000 Hz gives g = tan(0.1309) ≈ 0.1317 and h ≈ 1 / 1.2036 ≈
    // 0.831.
    g = static_cast<float>(std::tan(kPi * static_cast<double>(cutoff) / rate));
    r2 = static_cast<float>(kSqrt2);
    h = 1.0f / (1.0f + r2 * g + g * g);
    reset();
}

void LinkwitzNode::reset()
{
    stage1 = Stage {};
    stage2 = Stage {};
}

template <std::int32_t kOutput>
void LinkwitzNode::run(float* left, float* right, int numSamples)
{
    // Both channels in one loop: their filters are independent, so the processor works on the
    // two chains of dependent steps at once.
    float* channels[2] = { left, right };
    for (int i = 0; i < numSamples; ++i)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            float& sample = channels[ch][i];
            const auto first = tick(sample, stage1.z1[ch], stage1.z2[ch], g, r2, h);
            if constexpr (kOutput == allPass)
                sample = first.lp - r2 * first.bp + first.hp;
            else if constexpr (kOutput == highPass)
                sample = tick(first.hp, stage2.z1[ch], stage2.z2[ch], g, r2, h).hp;
            else
                sample = tick(first.lp, stage2.z1[ch], stage2.z2[ch], g, r2, h).lp;
        }
    }
}

void LinkwitzNode::process(float* left, float* right, int numSamples)
{
    if (outputType == allPass)
        run<allPass>(left, right, numSamples);
    else if (outputType == highPass)
        run<highPass>(left, right, numSamples);
    else
        run<lowPass>(left, right, numSamples);

    // States that have decayed to 1e-8 or less are zeroed once per block, so silence does not
    // leave tiny values circulating through the feedback.
    for (auto* stage : { &stage1, &stage2 })
        for (int ch = 0; ch < 2; ++ch)
        {
            stage->z1[ch] = flushed(stage->z1[ch], kStateFloor);
            stage->z2[ch] = flushed(stage->z2[ch], kStateFloor);
        }
}

} // namespace spoolwyn::net
