// The LV2 entry points of the plug-in. JUCE's LV2 wrapper (compiled into the same binary with its
// entry points renamed) does the work; these wrap its descriptors so that every instance runs
// inside a GuardedInstance, and hand JUCE back its own handle wherever an interface passes the
// host's handle on: the state interface and the editor's instance access.

#include "GuardedInstance.h"

#include <cstring>
#include <vector>

extern "C" const LV2_Descriptor* twv_juce_lv2_descriptor (uint32_t index);
extern "C" const LV2UI_Descriptor* twv_juce_lv2ui_descriptor (uint32_t index);

namespace
{
using twv::lv2wrapper::GuardedInstance;

const LV2_Descriptor& juceDescriptor()
{
    static const LV2_Descriptor* descriptor = twv_juce_lv2_descriptor (0);
    return *descriptor;
}

GuardedInstance& guarded (LV2_Handle instance)
{
    return *static_cast<GuardedInstance*> (instance);
}

const LV2_State_Interface* juceStateInterface()
{
    static const auto* state = static_cast<const LV2_State_Interface*> (
        juceDescriptor().extension_data != nullptr ? juceDescriptor().extension_data (LV2_STATE__interface) : nullptr);
    return state;
}

LV2_State_Status saveState (LV2_Handle instance, LV2_State_Store_Function store, LV2_State_Handle state,
                            uint32_t flags, const LV2_Feature* const* features)
{
    return juceStateInterface()->save (GuardedInstance::innerHandle (instance), store, state, flags, features);
}

LV2_State_Status restoreState (LV2_Handle instance, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state,
                               uint32_t flags, const LV2_Feature* const* features)
{
    return juceStateInterface()->restore (GuardedInstance::innerHandle (instance), retrieve, state, flags,
                                          features);
}

const void* extensionData (const char* uri)
{
    if (std::strcmp (uri, LV2_STATE__interface) == 0)
    {
        static const LV2_State_Interface guardedState { saveState, restoreState };
        return juceStateInterface() != nullptr ? &guardedState : nullptr;
    }
    // JUCE's other extensions take no instance handle.
    return juceDescriptor().extension_data != nullptr ? juceDescriptor().extension_data (uri) : nullptr;
}

LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char* bundlePath,
                        const LV2_Feature* const* features)
{
    return GuardedInstance::create (juceDescriptor(), sampleRate, bundlePath, features);
}

void connectPort (LV2_Handle instance, uint32_t port, void* data) { guarded (instance).connect (port, data); }
void activate (LV2_Handle instance) { guarded (instance).activate(); }
void run (LV2_Handle instance, uint32_t numSamples) { guarded (instance).run (numSamples); }
void deactivate (LV2_Handle instance) { guarded (instance).deactivate(); }
void cleanup (LV2_Handle instance) { delete static_cast<GuardedInstance*> (instance); }

const LV2UI_Descriptor& juceUiDescriptor()
{
    static const LV2UI_Descriptor* descriptor = twv_juce_lv2ui_descriptor (0);
    return *descriptor;
}

// The editor reaches the processor through the host's instance handle, which is ours: give JUCE's
// editor JUCE's own instance instead.
LV2UI_Handle instantiateUi (const LV2UI_Descriptor*, const char* pluginUri, const char* bundlePath,
                            LV2UI_Write_Function writeFunction, LV2UI_Controller controller, LV2UI_Widget* widget,
                            const LV2_Feature* const* features)
{
    std::vector<LV2_Feature> copies;
    for (auto* feature = features; feature != nullptr && *feature != nullptr; ++feature)
    {
        copies.push_back (**feature);
        if (std::strcmp (copies.back().URI, LV2_INSTANCE_ACCESS_URI) == 0)
            copies.back().data = GuardedInstance::innerHandle (copies.back().data);
    }
    std::vector<const LV2_Feature*> pointers;
    for (const auto& feature : copies)
        pointers.push_back (&feature);
    pointers.push_back (nullptr);

    const auto& inner = juceUiDescriptor();
    return inner.instantiate (&inner, pluginUri, bundlePath, writeFunction, controller, widget, pointers.data());
}
} // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    if (index != 0)
        return nullptr;
    static const LV2_Descriptor descriptor { juceDescriptor().URI, instantiate, connectPort, activate, run,
                                             deactivate, cleanup, extensionData };
    return &descriptor;
}

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
{
    if (index != 0)
        return nullptr;
    static const LV2UI_Descriptor descriptor = []
    {
        auto copy = juceUiDescriptor();
        copy.instantiate = instantiateUi;
        return copy;
    }();
    return &descriptor;
}
