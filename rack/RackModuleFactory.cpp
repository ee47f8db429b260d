// The module of every rack slot.

#include "RackChain.h"
#include "modules/AirwindowsMappers.h"
#include "modules/AirwindowsSlot.h"
#include "modules/CompressorSlot.h"
#include "modules/ExciterSlot.h"
#include "modules/FadeSlot.h"
#include "modules/FlangerSlot.h"
#include "modules/GateSlot.h"
#include "modules/LimiterSlot.h"
#include "modules/PhaserSlot.h"
#include "modules/PumpSlot.h"
#include "modules/ReverbSlot.h"
#include "modules/SaturationSlot.h"
#include "modules/SvfCascadeSlot.h"
#include "modules/TapesimSlot.h"
#include "modules/TelephoneSlot.h"
#include "modules/TremoloSlot.h"

#include "core/unit/TidewendUnitTable.h"

namespace twv
{
namespace
{
namespace mappers = airwindowsmappers;
namespace unitTable = ostrel::unit::tables::Tidewend;
} // namespace

// Slots 0 to 23 each get a fresh module of their own. Any other index trips the assertion in debug
// builds and returns null, so callers must keep slot in range or check the result.
std::unique_ptr<RackModule> RackChain::makeDefaultModule (int slot)
{
    // Wraps a named effect and its value mapper. The third argument joins "rack." with this slot's
    // prefix: for example, slot 7 passes "rack." followed by prefixes()[7].
    const auto airwindows = [slot] (const char* name, AirwindowsSlot::Mapper mapper) -> std::unique_ptr<RackModule>
    {
        // The lambda is only called from the cases below, so slot lies within 0 to 23 here and
        // indexes prefixes() in range.
        return std::make_unique<AirwindowsSlot> (name, mapper, std::string ("rack.") + prefixes()[static_cast<size_t> (slot)]);
    };

    // prefixes() is indexed by this same slot number, so each case number must stay the slot whose
    // prefix its module is given.
    switch (slot)
    {
        case 0: return std::make_unique<GateSlot>();
        case 1: return std::make_unique<PumpSlot>();
        case 2: return std::make_unique<FadeSlot>();
        // Slots 3 and 4 share one cascade class and differ only in filter type and in the
        // unit-table entry passed with it.
        case 3: return std::make_unique<SvfCascadeSlot> (juce::dsp::StateVariableTPTFilterType::lowpass, unitTable::lopassFreq);
        case 4: return std::make_unique<SvfCascadeSlot> (juce::dsp::StateVariableTPTFilterType::highpass, unitTable::hipassFreq);
        case 5: return std::make_unique<TelephoneSlot>();
        case 6: return std::make_unique<SaturationSlot>();
        case 7: return airwindows ("Distortion", mappers::distortion);
        case 8: return std::make_unique<PelvarSlot>();
        case 9: return airwindows ("DeRez3", mappers::derez3);
        case 10: return airwindows ("Pockey2", mappers::pockey2);
        case 11: return airwindows ("TapeDust", mappers::tapedust);
        case 12: return airwindows ("Vibrato", mappers::vibrato);
        case 13: return std::make_unique<TremoloSlot>();
        case 14: return std::make_unique<TapesimSlot>();
        case 15: return airwindows ("ChorusEnsemble", mappers::chorusEnsemble);
        case 16: return std::make_unique<FlangerSlot>();
        case 17: return std::make_unique<PhaserSlot>();
        case 18: return airwindows ("DeBess", mappers::debess);
        case 19: return airwindows ("TapeDelay2", mappers::tapeDelay2);
        case 20: return std::make_unique<ReverbSlot>();
        case 21: return airwindows ("Wider", mappers::wider);
        case 22: return std::make_unique<CompressorSlot>();
        case 23: return std::make_unique<LimiterSlot>();
        default: break;
    }
    // The rack has no such slot.
    jassertfalse;
    // Reached only for a slot outside 0 to 23.
    return nullptr;
}
} // namespace twv
