/*
 * Gets the application's own xcb connection from Qt's native interface and takes the root window
 * of the first screen in the setup. If any piece is missing, the result stays empty.
 */
#include "capture/x11/X11Connection.h"

#include <QGuiApplication>

X11Connection X11Connection::Application() {
    X11Connection result;
    auto* app = qGuiApp;
    if (!app || QGuiApplication::platformName() != QLatin1String("xcb")) {
        return result;
    }
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) {
        return result;
    }
    result.connection = x11->connection();
    const xcb_setup_t* setup = xcb_get_setup(result.connection);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    if (screens.rem > 0) {
        result.root = screens.data->root;
    }
    return result;
}
