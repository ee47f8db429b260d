#pragma once

namespace twv
{
// The rack's knobs and mixes run in percent: 100 is the whole of a setting's range.
inline constexpr float kPercent = 100.0f;
inline constexpr double kPercentMax = 100.0;

// Channel indices of a stereo module.
inline constexpr int kLeft = 0;
inline constexpr int kRight = 1;
} // namespace twv
