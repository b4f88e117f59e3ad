#pragma once

#include <xcb/xcb.h>

// The X server connection and root window the application's xcb platform uses.
struct X11Connection {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;

    // Empty when the application does not run on the xcb platform.
    static X11Connection Application();
};
