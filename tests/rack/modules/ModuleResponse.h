#pragma once

#include "rack/RackModule.h"

#include <cmath>
#include <vector>

namespace twv::test
{
// Runs a module the way the rack does (sub-chunks of its own length) over a buffer in place.
inline void runModule (RackModule& module, std::vector<float>& left, std::vector<float>& right, const float* values)
{
    const int total = static_cast<int> (left.size());
    const int sub = std::max (1, std::min (module.chunk(), total));
    for (int pos = 0; pos < total; pos += sub)
        module.process (left.data() + pos, right.data() + pos, std::min (sub, total - pos), values);
}

// The module's steady gain at a frequency, in dB: a sine long enough to settle, measured over
// its second half.
inline double gainAtDb (RackModule& module, double sampleRate, double frequency, const float* values)
{
    const int total = static_cast<int> (sampleRate / 2.0);
    std::vector<float> left (static_cast<size_t> (total)), right;
    const double twoPi = 2.0 * 3.14159265358979323846;
    for (int i = 0; i < total; ++i)
        left[static_cast<size_t> (i)] = static_cast<float> (std::sin (twoPi * frequency * i / sampleRate));
    right = left;
    const std::vector<float> input = left;

    module.prepare (sampleRate, 512);
    runModule (module, left, right, values);

    double in = 0.0, out = 0.0;
    for (int i = total / 2; i < total; ++i)
    {
        in += static_cast<double> (input[static_cast<size_t> (i)]) * input[static_cast<size_t> (i)];
        out += static_cast<double> (left[static_cast<size_t> (i)]) * left[static_cast<size_t> (i)];
    }
    return 10.0 * std::log10 (out / in);
}
} // namespace twv::test
