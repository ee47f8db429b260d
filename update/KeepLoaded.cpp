#include "update/KeepLoaded.h"

#include <juce_core/juce_core.h>

#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <dlfcn.h>
 #if JUCE_LINUX
  #include <sys/auxv.h>
 #endif
#endif

namespace ostrel::update
{
bool keepLoadedForever (const void* addressInside)
{
#if JUCE_WINDOWS
    HMODULE module = nullptr;
    return GetModuleHandleExW (GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                               static_cast<LPCWSTR> (addressInside), &module) != FALSE;
#else
    // The file is opened once more, marked never to be unloaded, and never closed; RTLD_NOLOAD
    // only marks the copy already loaded and never loads a second one.
    Dl_info info {};
    if (dladdr (addressInside, &info) == 0 || info.dli_fname == nullptr)
        return false;
    if (dlopen (info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr)
        return true;
 #if JUCE_LINUX
    // The loader opens the program itself under no file name, but never unloads it either. Its
    // program headers lie inside it, so they tell whether the address is in the program.
    Dl_info program {};
    const auto* programHeaders = reinterpret_cast<const void*> (getauxval (AT_PHDR));
    return programHeaders != nullptr && dladdr (programHeaders, &program) != 0 && program.dli_fbase == info.dli_fbase;
 #else
    return false;
 #endif
#endif
}

bool keepThisLibraryLoaded()
{
    static const bool kept = keepLoadedForever (reinterpret_cast<const void*> (&keepThisLibraryLoaded));
    return kept;
}
} // namespace ostrel::update
