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

void LinkwitzNode::process(float* left, float* right, int numSamples)
{
    float* channels[2] = { left, right };
    for (int ch = 0; ch < 2; ++ch)
    {
        float* data = channels[ch];
        for (int i = 0; i < numSamples; ++i)
        {
            const float x = data[i];
            const auto first = tick(x, stage1.z1[ch], stage1.z2[ch], g, r2, h);
            if (outputType == allPass)
            {
                data[i] = first.lp - r2 * first.bp + first.hp;
            }
            else if (outputType == highPass)
            {
                data[i] = tick(first.hp, stage2.z1[ch], stage2.z2[ch], g, r2, h).hp;
            }
            else
            {
                data[i] = tick(first.lp, stage2.z1[ch], stage2.z2[ch], g, r2, h).lp;
            }
        }
    }

    for (auto* stage : { &stage1, &stage2 })
        for (int ch = 0; ch < 2; ++ch)
        {
            stage->z1[ch] = flushed(stage->z1[ch], kStateFloor);
            stage->z2[ch] = flushed(stage->z2[ch], kStateFloor);
        }
}

} // namespace spoolwyn::net
