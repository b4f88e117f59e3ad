#include "app/TrayIcon.h"

#include <QMenu>
#include <QSystemTrayIcon>

#include "app/Glyphs.h"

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
                if (reason == QSystemTrayIcon::DoubleClick) {
                    emit doubleClicked();
                }
            });
}

TrayIcon::~TrayIcon() {
    delete m_menu;
}

void TrayIcon::show() {
    m_icon->show();
}

void TrayIcon::mnuMainPopup(bool sending) {
    for (QAction* a : {m_loadImage, m_edit, m_properties, m_shutdown}) {
        a->setEnabled(!sending);
    }
}
