/*
 * Decides which hot-key and screen-copy backends the program gets. A session counts as Wayland
 * when any one of three holds: Qt's platform name starts with "wayland", WAYLAND_DISPLAY is set,
 * or XDG_SESSION_TYPE is "wayland" in any letter case. Then X11 is never used, even with an X
 * connection, and the desktop portal on the session bus decides. The portal check and the
 * shortcuts probe are made once and kept in function statics. The probe is parented to the
 * application, so it lives as long as the application object.
 */
#include "capture/CaptureBackends.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QGuiApplication>

#include "capture/NullHotKeyBackend.h"
#include "capture/NullScreenBackend.h"
#include "capture/wayland/PortalHotKeyBackend.h"
#include "capture/wayland/PortalScreenshot.h"
#include "capture/wayland/PortalShortcutsProbe.h"
#include "capture/wayland/WaylandScreenBackend.h"
#include "capture/x11/X11Connection.h"
#include "capture/x11/X11HotKeyBackend.h"
#include "capture/x11/X11ScreenBackend.h"

namespace {

// Any one fact is enough: platform "xcb" with XDG_SESSION_TYPE "Wayland" still counts as Wayland.
bool isWayland(const QString& platform, bool waylandDisplay, const QString& sessionType) {
    return platform.startsWith(QLatin1String("wayland")) || waylandDisplay ||
           sessionType.compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0;
}

}  // namespace

bool CaptureBackends::IsWaylandSession() {
    return isWayland(QGuiApplication::platformName(),
                     !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"),
                     qEnvironmentVariable("XDG_SESSION_TYPE"));
}

bool CaptureBackends::HasPortal() {
    static const bool portal = PortalScreenshot::available(QDBusConnection::sessionBus());
    return portal;
}

PortalShortcutsProbe& CaptureBackends::ShortcutsProbe() {
    // Built on the first call only; every later call returns the same probe. Without a Wayland
    // session and a portal, it is settled to false with no bus traffic.
    static PortalShortcutsProbe* const probe = [] {
        auto* made = new PortalShortcutsProbe(QCoreApplication::instance());
        if (IsWaylandSession() && HasPortal()) {
            made->ask(QDBusConnection::sessionBus());
        } else {
            made->settle(false);
        }
        return made;
    }();
    return *probe;
}

bool CaptureBackends::HasPortalShortcuts() {
    // The short-circuit means that outside a Wayland session the probe is never created.
    return IsWaylandSession() && ShortcutsProbe().answer() == PortalShortcutsProbe::Answer::Offered;
}

CaptureBackends::Screen CaptureBackends::ChooseScreen(const QString& platform, bool waylandDisplay,
                                                      const QString& sessionType, bool x11,
                                                      bool portal) {
    // An X client of a Wayland session sees only the other X clients' windows, so there
    // the portal copies, even for a program running on XWayland.
    if (isWayland(platform, waylandDisplay, sessionType)) {
        return portal ? Screen::Portal : Screen::None;
    }
    return x11 ? Screen::X11 : Screen::None;
}

bool CaptureBackends::HasX11() {
    return !IsWaylandSession() && X11Connection::Application().connection != nullptr;
}

std::unique_ptr<HotKeyBackend> CaptureBackends::CreateHotKeyBackend() {
    // X11 is tried first, and HasX11() is already false in any Wayland session.
    if (HasX11()) {
        const X11Connection x11 = X11Connection::Application();
        return std::make_unique<X11HotKeyBackend>(x11.connection, x11.root);
    }
    // A Wayland session whose portal is missing gets the null backend below.
    if (IsWaylandSession() && HasPortal()) {
        // Claims wait for the portal's answer, so the window is up while it is slow.
        auto portal = std::make_unique<PortalHotKeyBackend>(QDBusConnection::sessionBus());
        portal->awaitOffer(ShortcutsProbe());
        return portal;
    }
    return std::make_unique<NullHotKeyBackend>();
}

std::unique_ptr<ScreenBackend> CaptureBackends::CreateScreenBackend() {
    const X11Connection x11 = X11Connection::Application();
    const bool wayland = IsWaylandSession();
    // The environment is read here and passed in, so ChooseScreen depends only on its arguments.
    // The portal is asked about only in a Wayland session, because the && skips HasPortal()
    // elsewhere.
    switch (ChooseScreen(QGuiApplication::platformName(),
                         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"),
                         qEnvironmentVariable("XDG_SESSION_TYPE"), x11.connection != nullptr,
                         wayland && HasPortal())) {
        case Screen::X11:
            return std::make_unique<X11ScreenBackend>(x11.connection, x11.root);
        case Screen::Portal:
            return std::make_unique<WaylandScreenBackend>(QDBusConnection::sessionBus());
        case Screen::None:
            break;
    }
    return std::make_unique<NullScreenBackend>();
}
