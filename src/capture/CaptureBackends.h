#pragma once

#include <memory>

#include "capture/HotKeyBackend.h"
#include "capture/ScreenBackend.h"

// The one place that decides which platform service the hot key and the grabs use.
class CaptureBackends {
  public:
    // X11 when the application runs on the xcb platform outside a Wayland session; else a
    // backend that refuses every key.
    static std::unique_ptr<HotKeyBackend> CreateHotKeyBackend();
    // X11 likewise; else a backend that copies nothing.
    static std::unique_ptr<ScreenBackend> CreateScreenBackend();

    // The desktop session is Wayland: X11 key grabs and screen copies do not work there,
    // also not for a program that talks to the session's X server.
    static bool IsWaylandSession();
    // The application talks to an X server it can grab keys on and copy the screen from.
    static bool HasX11();
};
