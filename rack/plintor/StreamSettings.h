#pragma once

#include <array>
#include <cstddef>

namespace plintor
{
// The maximiser takes its configuration as 63 normalised settings (each meant to lie in
// 0..1). Only the entries named here shape the sound; the rest are carried along unchanged.
constexpr int kSettingCount = 63;
using StreamSettings = std::array<double, kSettingCount>;

constexpr int kSettingTpRelease = 19;  // true-peak release, 10^(5 (x - 1)) s
constexpr int kSettingCeiling = 20;    // ceiling, -30 (1 - x)^2 dB, at most -0.01 dB
constexpr int kSettingLink = 21;       // true-peak channel link
constexpr int kSettingXover = 59;      // crossover, 20 * 1000^x Hz

// The three bands (low mid, high mid, side) each own a group of nine entries.
constexpr int kBandCount = 3;
constexpr int kSettingBandStride = 9;
constexpr int kSettingBandThreshold = 25; // -25 (1 - x)^2 dB
constexpr int kSettingBandAttack = 26;    // exp(2.708 x - 9.210) s, 0.1 to 1.5 ms
constexpr int kSettingBandRelease = 27;   // 10^(5 (x - 1)) s, 0.00001 to 1 s

constexpr int bandSetting (int firstEntry, int band) noexcept { return firstEntry + kSettingBandStride * band; }

// The engine's default configuration: a -0.01 dB ceiling with 3 ms release and 75 % link,
// band thresholds at -0.01 dB, attacks of 1.5, 0.1 and 0.1 ms, releases of 50, 1 and 10 ms,
// and a 600 Hz crossover.
const StreamSettings& streamDefaults() noexcept;

// The settings as the engine derives its controls from them: single precision, each clamped
// to 0..1 (anything that is not a number counts as 0).
class ParamStore
{
public:
    void deliver (int index, double value) noexcept;
    float operator[] (int index) const noexcept { return values[static_cast<std::size_t> (index)]; }

private:
    std::array<float, kSettingCount> values {};
};
} // namespace plintor
