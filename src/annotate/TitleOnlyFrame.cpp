/*
 * Sets the Motif window manager hints on an X11 window so that its frame offers only move and
 * resize and draws border, resize handle and title. apply finds the application's XCB connection
 * and the widget's native window and passes both to applyTo, which looks up the hints atom and
 * replaces the property. On any other platform, or without a connection, nothing is done.
 */
#include "annotate/TitleOnlyFrame.h"

#include <QGuiApplication>
#include <QWidget>
#include <cstdint>
#include <cstdlib>

namespace {

// The Motif window manager hints, as every X11 window manager still reads them.
constexpr uint32_t kHintsFunctions = 1u << 0;
constexpr uint32_t kHintsDecorations = 1u << 1;
constexpr uint32_t kFunctionResize = 1u << 1;
constexpr uint32_t kFunctionMove = 1u << 2;
constexpr uint32_t kDecorBorder = 1u << 1;
constexpr uint32_t kDecorResizeHandle = 1u << 2;
constexpr uint32_t kDecorTitle = 1u << 3;

xcb_atom_t motifHintsAtom(xcb_connection_t* connection) {
    static constexpr char kName[] = "_MOTIF_WM_HINTS";
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, sizeof(kName) - 1, kName);
    // The length leaves out the terminating null, and only_if_exists 0 lets the server create the
    // atom if needed. No reply gives XCB_ATOM_NONE; a reply is allocated by XCB and freed here.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (reply == nullptr) {
        return XCB_ATOM_NONE;
    }
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

}  // namespace

void TitleOnlyFrame::apply(QWidget& window) {
    auto* app = qGuiApp;
    if (app == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) {
        return;
    }
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) {
        return;
    }
    // winId() makes the native window if there is none yet, so the property lands on the window
    // that will be mapped.
    applyTo(x11->connection(), static_cast<xcb_window_t>(window.winId()));
}

void TitleOnlyFrame::applyTo(xcb_connection_t* connection, xcb_window_t window) {
    const xcb_atom_t atom = motifHintsAtom(connection);
    if (atom == XCB_ATOM_NONE) {
        return;
    }
    // The five words are flags, functions, decorations, input mode and status; the flags mark only
    // the functions and decorations words as set.
    const uint32_t hints[5] = {kHintsFunctions | kHintsDecorations, kFunctionMove | kFunctionResize,
                               kDecorBorder | kDecorResizeHandle | kDecorTitle, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom, atom, 32, 5, hints);
    xcb_flush(connection);
}
