#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

#include "update/UpdateCheck.h"

class QSettings;
class QWidget;
class OpenTabs;
class UrlOpener;

// The Help menu's commands and the update check, one slot per menu item, for the main window
// to connect its actions to.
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
    void HelpContents1Click();
    void WhatsNew1Click();
    void ShotwireFAQ1Click();
    void ShotwireForum1Click();
    void Reportabug1Click();
    void Tellafriend1Click();
    void Telluswhatyouthink1Click();
    void About1Click();
    void ShotwireUpdate1Click();
    // The start-up check; returns at once, the check goes on in the background.
    void CheckForUpdate();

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
