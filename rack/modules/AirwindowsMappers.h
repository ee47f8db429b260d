#pragma once

#include "AirwindowsSlot.h"

// The mappers of the Airwindows slots: each sets every parameter of its effect, by index, from the
// slot's swept knob values (in the knobs' own units) and the selected unit.
namespace twv::airwindowsmappers
{
void distortion (ostrel::airwindows::Effect&, const float*, double, const ostrel::unit::UnitCharacter&);
void derez3 (ostrel::airwindows::Effect&, const float*, double, const ostrel::unit::UnitCharacter&);
void pockey2 (ostrel::airwindows::Effect&, const float*, double, const ostrel::unit::UnitCharacter&);
void tapedust (ostrel::airwindows::Effect&, const float*, double, const ostrel::unit::UnitCharacter&);
void vibrato (ostrel::airwindows::Effect&, const float*, double, const ostrel::unit::UnitCharacter&);
void chorusEnsemble (ostrel::airwindows::Effect&, const float*, double, const ostrel::unit::UnitCharacter&);
void debess (ostrel::airwindows::Effect&, const float*, double, const ostrel::unit::UnitCharacter&);
void tapeDelay2 (ostrel::airwindows::Effect&, const float*, double, const ostrel::unit::UnitCharacter&);
void wider (ostrel::airwindows::Effect&, const float*, double, const ostrel::unit::UnitCharacter&);
} // namespace twv::airwindowsmappers
