#include "app/TrayIcon.h"

#include <QGuiApplication>
#include <QMenu>
#include <QSystemTrayIcon>

#include "app/Glyphs.h"

namespace {

bool nativeWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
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
    const QString platform = QGuiApplication::platformName();
    const bool desktop = platform == QLatin1String("xcb") || nativeWayland();
    return !desktop || QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::show() {
    m_icon->show();
}

void TrayIcon::mnuMainPopup(bool sending) {
    for (QAction* a : {m_loadImage, m_edit, m_properties, m_shutdown}) {
        a->setEnabled(!sending);
    }
}
