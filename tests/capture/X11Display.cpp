/*
 * Opens a private X connection only when SHOTWIRE_X11_TESTS is set and DISPLAY is non-empty. When
 * it is not opened, or on a connection error, the connection stays null, so ok() is false and the
 * tests skip.
 */
#include "X11Display.h"

#include <QtGlobal>

bool X11Display::Enabled() {
    return qEnvironmentVariableIsSet("SHOTWIRE_X11_TESTS") &&
           !qEnvironmentVariableIsEmpty("DISPLAY");
}

X11Display::X11Display() {
    if (!Enabled()) {
        return;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    // xcb_connect returns an object even on failure, and that object still has to be released.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    m_connection = c;
    // The root window of the connection's first screen.
    m_root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

X11Display::~X11Display() {
    if (m_connection) {
        xcb_disconnect(m_connection);
    }
}
