#pragma once

#include <QString>
#include <memory>

#include "capture/HotKeyBackend.h"
#include "capture/ScreenBackend.h"

class PortalShortcutsProbe;

// The one place that decides which platform service the hot key and the grabs use.
class CaptureBackends {
  public:
    // X11 when the application runs on the xcb platform outside a Wayland session; in a
    // Wayland session the portal's global shortcuts where it has them; else a backend that
    // refuses every key.
    static std::unique_ptr<HotKeyBackend> CreateHotKeyBackend();
    // X11 likewise; in a Wayland session the desktop's screenshot portal; else a backend
    // that copies nothing.
    static std::unique_ptr<ScreenBackend> CreateScreenBackend();

    enum class Screen { X11, Portal, None };
    // The screen backend for these facts of the run: Qt's platform, whether WAYLAND_DISPLAY
    // and XDG_SESSION_TYPE are set, whether an X server was reached and a portal is there.
    static Screen ChooseScreen(const QString& platform, bool waylandDisplay,
                               const QString& sessionType, bool x11, bool portal);

    // The desktop session is Wayland: X11 key grabs and screen copies do not work there,
    // also not for a program that talks to the session's X server.
    static bool IsWaylandSession();
    // The application talks to an X server it can grab keys on and copy the screen from.
    static bool HasX11();
    // The session bus has the desktop portal, or can start it. Asked once per run.
    static bool HasPortal();
    // A Wayland session whose portal has said it binds global shortcuts; false until it
    // has answered. Never waits.
    static bool HasPortalShortcuts();
    // The run's one question to the portal about global shortcuts, sent at the first call
    // in a Wayland session; elsewhere it is answered "no" without asking.
    static PortalShortcutsProbe& ShortcutsProbe();
};
