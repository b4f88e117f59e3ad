#pragma once

#include <xcb/xcb.h>

class QWidget;

// A window frame with a title and no title-bar buttons. Qt's window flags cannot say this on
// X11: with no button hint at all it offers the window manager every function, so minimise,
// maximise and close appear. The Motif hints are therefore set here directly: move and resize
// only, drawn with border and title. Elsewhere the window flags alone do it.
class TitleOnlyFrame {
  public:
    // Call before the window is mapped (its showEvent is early enough).
    static void apply(QWidget& window);
    // The same on a bare X11 window of the given connection.
    static void applyTo(xcb_connection_t* connection, xcb_window_t window);
};
