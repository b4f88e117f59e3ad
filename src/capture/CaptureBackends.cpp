#include "capture/CaptureBackends.h"

#include <QGuiApplication>

#include "capture/NullHotKeyBackend.h"
#include "capture/NullScreenBackend.h"
#include "capture/x11/X11Connection.h"
#include "capture/x11/X11HotKeyBackend.h"
#include "capture/x11/X11ScreenBackend.h"

bool CaptureBackends::IsWaylandSession() {
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        return true;
    }
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        return true;
    }
    return qEnvironmentVariable("XDG_SESSION_TYPE")
               .compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0;
}

bool CaptureBackends::HasX11() {
    return !IsWaylandSession() && X11Connection::Application().connection != nullptr;
}

std::unique_ptr<HotKeyBackend> CaptureBackends::CreateHotKeyBackend() {
    if (HasX11()) {
        const X11Connection x11 = X11Connection::Application();
        return std::make_unique<X11HotKeyBackend>(x11.connection, x11.root);
    }
    return std::make_unique<NullHotKeyBackend>();
}

std::unique_ptr<ScreenBackend> CaptureBackends::CreateScreenBackend() {
    if (HasX11()) {
        const X11Connection x11 = X11Connection::Application();
        return std::make_unique<X11ScreenBackend>(x11.connection, x11.root);
    }
    return std::make_unique<NullScreenBackend>();
}
