#pragma once

#include "airwindows/Effect.h"
#include "rack/RackModule.h"

#include <array>
#include <memory>
#include <string>

namespace twv
{
// A rack slot played by one of the ported Airwindows effects. A mapper turns the slot's swept knob
// values into the effect's 0..1 parameters on every sub-chunk. The vinyl slot keeps one instance
// per unit, so that every unit has its own noise.
class AirwindowsSlot : public RackModule
{
public:
    using Mapper = void (*) (ostrel::airwindows::Effect& effect,
                             const float* values,
                             double sampleRate,
                             const ostrel::unit::UnitCharacter& character);

    // name: the effect's registered name; role: "rack." and the slot's prefix.
    AirwindowsSlot (const char* name, Mapper mapperToUse, const std::string& role);

    void prepare (double newSampleRate, int maxBlock) override;
    void process (float* left, float* right, int numSamples, const float* values) override;

    // The instance that plays for a unit (the one instance of a slot that is not per unit).
    ostrel::airwindows::Effect* effectFor (int unitNumber) const;

private:
    static constexpr double kUnpreparedSampleRate = 44100.0;

    std::array<std::unique_ptr<ostrel::airwindows::Effect>, ostrel::unit::kNumUnits> effects;
    Mapper mapper;
    bool perUnit;
    double sampleRate = kUnpreparedSampleRate;
};
} // namespace twv
