#pragma once

#include <QObject>

class QAction;
class QMenu;
class QSystemTrayIcon;

// The notification-area icon that keeps the program reachable while its window is hidden.
class TrayIcon : public QObject {
    Q_OBJECT
  public:
    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    QMenu* mnuMain() const { return m_menu; }
    QAction* loadImageItem() const { return m_loadImage; }
    QAction* editItem() const { return m_edit; }
    QAction* propertiesItem() const { return m_properties; }
    QAction* shutdownItem() const { return m_shutdown; }
    QSystemTrayIcon* icon() const { return m_icon; }

    void show();
    // Whether the window can hide in a tray. An X11 or Wayland desktop without a tray has
    // none, and a hidden window could then be found only by starting the program again: it
    // is minimised instead, and stays on the task bar.
    bool canHideWindow() const;
    // The menu's four commands are usable exactly when no mail is being sent.
    void mnuMainPopup(bool sending);

  signals:
    void doubleClicked();
    void aboutToPopup();

  private:
    QMenu* m_menu;
    QSystemTrayIcon* m_icon;
    QAction* m_loadImage;
    QAction* m_edit;
    QAction* m_properties;
    QAction* m_shutdown;
};
