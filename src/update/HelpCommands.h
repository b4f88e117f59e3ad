#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

#include "update/UpdateCheck.h"

class QSettings;
class QWidget;
class OpenTabs;
class UrlOpener;

// The Help menu's commands and the update check, one verb per menu item, for the main window
// to call from its Help slots.
class HelpCommands : public QObject {
    Q_OBJECT
  public:
    // `ini` is "shotwire.ini"; `owner` owns the About windows; `opener` defaults to the
    // desktop's. None is owned.
    HelpCommands(const UpdateConfig& config, QSettings& ini, OpenTabs& tabs,
                 UpdateCheck::StatusBar statusBar, QWidget* owner, UrlOpener* opener = nullptr,
                 QObject* parent = nullptr);
    ~HelpCommands() override;

    UpdateCheck& update() { return *m_update; }

  public slots:
    void showContents();
    void showWhatsNew();
    void openFaq();
    void openForum();
    void reportBug();
    void tellFriend();
    void sendFeedback();
    void showAbout();
    void checkNow();
    // The start-up check; returns at once, the check goes on in the background.
    void checkAtStart();

  signals:
    // See UpdateCheck::restartRequested.
    void restartRequested();

  private:
    void open(const QString& link);

    QString m_programFolder;
    QPointer<QWidget> m_owner;
    std::unique_ptr<UrlOpener> m_ownOpener;
    UrlOpener* m_opener;
    UpdateCheck* m_update;
};
