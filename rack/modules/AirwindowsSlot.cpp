/*
 * Builds the Airwindows effect instances of a slot and runs the one that belongs to the selected
 * unit. A role that starts with "rack.vinyl" gets one instance per unit; any other role gets a
 * single instance in the first element, and the other elements stay null. Each process call lets
 * the mapper rewrite the effect's parameters from the knob values, the unit's character and the
 * rate stored by prepare, then runs the effect in place on both channels.
 */
#include "AirwindowsSlot.h"

#include "core/unit/TidewendUnitTable.h"
#include "rack/UnitRole.h"

namespace twv
{
namespace
{
// Instances of a role that begins with this are made once per unit.
constexpr std::string_view kPerUnitRole = "rack.vinyl";
constexpr const char* kProduct = "Tidewend";
} // namespace

AirwindowsSlot::AirwindowsSlot (const char* name, Mapper mapperToUse, const std::string& role)
    : mapper (mapperToUse),
      perUnit (role.size() >= kPerUnitRole.size() && std::string_view (role).substr (0, kPerUnitRole.size()) == kPerUnitRole)
{
    const int instances = perUnit ? ostrel::unit::kNumUnits : 1;
    for (int j = 0; j < instances; ++j)
    {
        // The key pairs the product with the role as unitRole gives it for unit j, so per-unit
        // instances are created with different keys.
        const ostrel::airwindows::SeedKey key {
            kProduct,
            ostrel::unit::unitRole (ostrel::unit::tables::Tidewend::table, role, static_cast<ostrel::unit::Unit> (j))
        };
        // A null result is kept; prepare skips it and process then leaves the block as the guard
        // left it.
        effects[static_cast<size_t> (j)] = ostrel::airwindows::create (name, key);
    }
}

void AirwindowsSlot::prepare (double newSampleRate, int maxBlock)
{
    juce::ignoreUnused (maxBlock);
    sampleRate = newSampleRate;
    for (auto& effect : effects)
        if (effect != nullptr)
        {
            effect->reset();
            effect->setSampleRate (newSampleRate);
        }
}

ostrel::airwindows::Effect* AirwindowsSlot::effectFor (int unitNumber) const
{
    // Out-of-range unit numbers are held to the first or last instance, for example -1 plays unit
    // 0.
    const int index = perUnit ? juce::jlimit (0, ostrel::unit::kNumUnits - 1, unitNumber) : 0;
    return effects[static_cast<size_t> (index)].get();
}

void AirwindowsSlot::process (float* left, float* right, int numSamples, const float* values)
{
    guardModuleInput (left, right, numSamples);
    auto* effect = effectFor (static_cast<int> (unit->selectedUnit()));
    if (effect == nullptr)
        return;

    // The mapper runs on every call, before processing, so the effect follows the swept knobs one
    // sub-chunk at a time.
    if (mapper != nullptr)
        mapper (*effect, values, sampleRate, *unit);

    // The same pointers serve as input and output, so the effect writes over the block.
    float* channels[] = { left, right };
    effect->process (channels, channels, numSamples);
}
} // namespace twv
