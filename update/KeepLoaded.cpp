#include "update/KeepLoaded.h"

#include <juce_core/juce_core.h>

#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <dlfcn.h>
#endif

namespace ostrel::update
{
void keepLoadedForever (const void* addressInside)
{
#if JUCE_WINDOWS
    HMODULE module = nullptr;
    GetModuleHandleExW (GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                        static_cast<LPCWSTR> (addressInside), &module);
#else
    // The file is opened once more, marked never to be unloaded, and never closed; RTLD_NOLOAD
    // only marks the copy already loaded and never loads a second one.
    Dl_info info {};
    if (dladdr (addressInside, &info) != 0 && info.dli_fname != nullptr)
        dlopen (info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}
} // namespace ostrel::update
