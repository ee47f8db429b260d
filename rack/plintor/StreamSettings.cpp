/*
 * Builds the engine's default configuration and clamps delivered settings into the store.
 */
#include "rack/plintor/StreamSettings.h"

namespace plintor
{
namespace
{
StreamSettings makeDefaults()
{
    StreamSettings settings {};
    settings[kSettingTpRelease] = 0.4954242408275604; // 3 ms
    settings[kSettingCeiling] = 1.0;                  // -0.01 dB
    settings[kSettingLink] = 0.75;
    settings[kSettingXover] = 0.4923737645149231;     // 600 Hz

    constexpr std::array<double, kBandCount> attacks { 1.0, 0.0, 0.0 };                     // 1.5, 0.1, 0.1 ms
    constexpr std::array<double, kBandCount> releases { 0.7397940158843994, 0.4, 0.6 };     // 50, 1, 10 ms
    for (int band = 0; band < kBandCount; ++band)
    {
        settings[bandSetting (kSettingBandThreshold, band)] = 1.0; // -0.01 dB
        settings[bandSetting (kSettingBandAttack, band)] = attacks[static_cast<std::size_t> (band)];
        settings[bandSetting (kSettingBandRelease, band)] = releases[static_cast<std::size_t> (band)];
    }
    return settings;
}
} // namespace

const StreamSettings& streamDefaults() noexcept
{
    // A function-local static is built once, on the first call, and C++ makes that initialisation
    // safe when several threads call at once.
    static const StreamSettings defaults = makeDefaults();
    return defaults;
}

void ParamStore::deliver (int index, double value) noexcept
{
    // An index outside 0..62 is ignored, and the stored value stays as it was.
    if (index < 0 || index >= kSettingCount)
        return;
    // Out-of-range values are clamped: 1.3 becomes 1 and -0.2 becomes 0. A NaN fails both
    // comparisons, so it is stored as 0.
    const double clamped = value > 1.0 ? 1.0 : (value >= 0.0 ? value : 0.0);
    values[static_cast<std::size_t> (index)] = static_cast<float> (clamped);
}
} // namespace plintor
