#include "app/TrayIcon.h"

#include <QGuiApplication>
#include <QMenu>
#include <QSystemTrayIcon>

#include "app/Glyphs.h"
#include "capture/x11/X11Connection.h"

namespace {

bool nativeWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Whether a tray owns the X11 system-tray selection of the application's screen. Asked of
// the server directly: Qt's own question also tries the session bus each time.
bool x11TrayUp() {
    const X11Connection x11 = X11Connection::Application();
    if (x11.connection == nullptr) {
        return false;
    }
    int screen = 0;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(x11.connection)); it.rem;
         xcb_screen_next(&it), ++screen) {
        if (it.data->root == x11.root) {
            break;
        }
    }
    const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(screen);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        x11.connection,
        xcb_intern_atom(x11.connection, 1, static_cast<uint16_t>(name.size()), name.constData()),
        nullptr);
    if (atom == nullptr) {
        return false;
    }
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        x11.connection, xcb_get_selection_owner(x11.connection, atom->atom), nullptr);
    const bool up = atom->atom != XCB_ATOM_NONE && owner != nullptr && owner->owner != XCB_NONE;
    free(owner);
    free(atom);
    return up;
}

}  // namespace

TrayIcon::TrayIcon(QObject* parent)
    : QObject(parent), m_menu(new QMenu()), m_icon(new QSystemTrayIcon(this)) {
    m_menu->setObjectName(QStringLiteral("mnuMain"));
    m_loadImage = m_menu->addAction(QStringLiteral("&Load image"));
    m_menu->addSeparator();
    m_edit = m_menu->addAction(QStringLiteral("&Edit"));
    m_menu->addSeparator();
    m_properties = m_menu->addAction(QStringLiteral("&Properties"));
    m_menu->addSeparator();
    m_shutdown = m_menu->addAction(QStringLiteral("&Shutdown"));

    m_icon->setIcon(Glyphs::appIcon());
    m_icon->setToolTip(QStringLiteral("Shotwire"));
    m_icon->setContextMenu(m_menu);
    connect(m_menu, &QMenu::aboutToShow, this, &TrayIcon::aboutToPopup);
    connect(m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // A Wayland tray (a StatusNotifierItem host) reports a click as activation
                // and never a double click.
                if (reason == QSystemTrayIcon::DoubleClick ||
                    (reason == QSystemTrayIcon::Trigger && nativeWayland())) {
                    emit doubleClicked();
                }
            });
}

TrayIcon::~TrayIcon() {
    delete m_menu;
}

bool TrayIcon::canHideWindow() const {
    // Asked each time: a panel with a tray may come or go while the program runs. Platforms
    // without a desktop a person sees (offscreen) lose no window by hiding it.
    if (nativeWayland()) {
        return QSystemTrayIcon::isSystemTrayAvailable();
    }
    return QGuiApplication::platformName() != QLatin1String("xcb") || x11TrayUp();
}

void TrayIcon::show() {
    m_icon->show();
}

void TrayIcon::mnuMainPopup(bool sending) {
    for (QAction* a : {m_loadImage, m_edit, m_properties, m_shutdown}) {
        a->setEnabled(!sending);
    }
}
