#pragma once

#include <array>

namespace spoolwyn
{

// The tape engine's thirteen host parameters, addressed by index. A normalised
// value v becomes start + (end - start) * v^(1/skew), snapped to the step.
struct HostParamRange
{
    const char* role;
    double start;
    double end;
    double step;
    double skew;
    float initial; // plain value of a freshly built engine
};

namespace HostParam
{
    enum Index : int
    {
        mix = 0,
        input,
        output,
        link,
        speed,
        saturator,
        bump,
        routing,
        noise,
        width,
        model,
        saturation,
        spare,
        count
    };
}

// The noise and width skews put -63 dB and 100 % at the middle of their ranges.
inline constexpr std::array<HostParamRange, HostParam::count> kHostParams { {
    { "mix", 0.0, 1.0, 0.01, 1.0, 1.0f },
    { "input", -20.0, 20.0, 0.01, 1.0, 0.0f },
    { "output", -20.0, 20.0, 0.01, 1.0, 0.0f },
    { "link", 0.0, 1.0, 1.0, 1.0, 0.0f },
    { "speed", 0.0, 2.0, 1.0, 1.0, 1.0f },
    { "saturator", 0.0, 1.0, 1.0, 1.0, 0.0f },
    { "bump", 0.0, 1.0, 1.0, 1.0, 0.0f },
    { "routing", 1.0, 3.0, 1.0, 1.0, 3.0f },
    { "noise", -100.0, -55.0, 0.1, 3.5410798, -100.0f },
    { "width", 0.0, 150.0, 0.01, 1.7095113, 100.0f },
    { "model", 1.0, 3.0, 1.0, 1.0, 3.0f },
    { "saturation", 0.0, 8.2, 0.01, 1.0, 0.0f },
    { "spare", 0.0, 1.0, 1.0, 1.0, 0.0f },
} };

} // namespace spoolwyn
