#pragma once

// Each ported effect's unit: its factory in the shape of its plug-in base (a new port object,
// which the caller owns; the host callback is ignored), and its registration function, which
// registers the port under its name with the registry building every instance through that
// factory.

#include "airwindows/AudioEffectX.h"

namespace ostrel::airwindows
{

namespace fx_TapeDelay2 { AudioEffect* createEffectInstance(audioMasterCallback audioMaster); }
namespace fx_Distortion { AudioEffect* createEffectInstance(audioMasterCallback audioMaster); }
namespace fx_DeRez3 { AudioEffect* createEffectInstance(audioMasterCallback audioMaster); }
namespace fx_Pockey2 { AudioEffect* createEffectInstance(audioMasterCallback audioMaster); }
namespace fx_TapeDust { AudioEffect* createEffectInstance(audioMasterCallback audioMaster); }
namespace fx_Vibrato { AudioEffect* createEffectInstance(audioMasterCallback audioMaster); }
namespace fx_ChorusEnsemble { AudioEffect* createEffectInstance(audioMasterCallback audioMaster); }
namespace fx_DeBess { AudioEffect* createEffectInstance(audioMasterCallback audioMaster); }
namespace fx_Wider { AudioEffect* createEffectInstance(audioMasterCallback audioMaster); }
namespace fx_Flutter2 { AudioEffect* createEffectInstance(audioMasterCallback audioMaster); }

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
