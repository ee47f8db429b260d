// Under a bare X server with no window manager (the test display), the atoms a window manager
// would create do not exist, and JUCE 7.0.5 then asks for a window property by atom 0 and the X
// library ends the program. Making those atoms before JUCE opens its display lets the tests put
// a window on screen. The connection stays open for the program's life: atoms live while a
// client is connected.

#include <dlfcn.h>

#include <cstdlib>
#include <initializer_list>

namespace
{
struct WindowManagerAtoms
{
    WindowManagerAtoms()
    {
        if (std::getenv ("DISPLAY") == nullptr)
            return;
        auto* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (x11 == nullptr)
            return;

        using OpenDisplay = void* (*) (const char*);
        using InternAtom = unsigned long (*) (void*, const char*, int);
        const auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
        const auto internAtom = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));
        if (openDisplay == nullptr || internAtom == nullptr)
            return;

        display = openDisplay (nullptr);
        if (display == nullptr)
            return;
        for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                  "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                                  "_NET_WM_STATE_HIDDEN" })
            internAtom (display, name, 0);
    }

    // Held here, not dropped, so the leak checker sees the open connection as still in use.
    void* display = nullptr;
};

const WindowManagerAtoms atomsBeforeJuce;
} // namespace
