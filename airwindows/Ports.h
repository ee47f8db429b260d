#pragma once

// The registration function of each ported effect, one per port's file.

namespace ostrel::airwindows
{

bool register_TapeDelay2();
bool register_Distortion();
bool register_DeRez3();
bool register_Pockey2();
bool register_TapeDust();
bool register_Vibrato();
bool register_ChorusEnsemble();
bool register_DeBess();
bool register_Wider();
bool register_Flutter2();

} // namespace ostrel::airwindows
