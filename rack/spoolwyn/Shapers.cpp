#include "Shapers.h"

#include <cmath>

namespace spoolwyn::net
{

void AtanShaper::process(float* left, float* right, int numSamples)
{
    for (float* data : { left, right })
        for (int i = 0; i < numSamples; ++i)
            data[i] = std::atan(drive * data[i]);
}

void AsinhShaper::process(float* left, float* right, int numSamples)
{
    for (float* data : { left, right })
        for (int i = 0; i < numSamples; ++i)
        {
            // asinh is odd, so the curve is taken on |u| and the sign put back.
            // On the negative side u + sqrt(u^2 + 1) cancels almost to zero, and
            // with u^2 rounded to single precision it could even go below zero
            // and give NaN for large negative samples.
            const float u = drive * data[i];
            const float uSquared = u * u;
            const double magnitude = std::fabs(static_cast<double>(u));
            const double shaped = std::log(magnitude + std::sqrt(static_cast<double>(uSquared) + 1.0));
            data[i] = static_cast<float>(std::copysign(shaped, static_cast<double>(u)));
        }
}

} // namespace spoolwyn::net
