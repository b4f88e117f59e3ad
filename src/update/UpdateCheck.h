#pragma once

#include <QObject>
#include <memory>

#include "update/CursorKeeper.h"
#include "update/RememberAnswerBox.h"
#include "update/UpdateConfig.h"
#include "update/WebUpdateEvents.h"

class QLabel;
class QProgressBar;
class QSettings;
class ReplaceFileSystem;
class OpenTabs;
class WebUpdate;

// The program's side of the update: starts the check at start-up or from the menu, shows its
// progress in the main window's status bar, asks whether to download and whether to restart,
// offers to save changed images and puts the new program in place.
class UpdateCheck : public QObject, public WebUpdateEvents {
    Q_OBJECT
  public:
    // The main window's status pane and progress bar.
    struct StatusBar {
        QLabel* pane = nullptr;
        QProgressBar* progress = nullptr;
    };

    // `ini` is "shotwire.ini"; `files` defaults to the real file system. None is owned.
    UpdateCheck(const UpdateConfig& config, QSettings& ini, OpenTabs& tabs, StatusBar bar,
                ReplaceFileSystem* files = nullptr, QObject* parent = nullptr);
    ~UpdateCheck() override;

    // The check at start-up: silent unless a newer version is found. A build without an
    // update server (UpdateConfig::hasServer) makes no request at all.
    void checkAtStart();
    // The Help menu's "Shotwire Update": every outcome is shown, also that there is no server.
    void checkNow();

    // The process whose end the new program waits for; this one unless set.
    void setProcessToOutlive(qint64 pid) { m_outlive = pid; }
    bool isRunning() const;

    bool AutoUpdateCheck = false;
    bool UpdateCancelled = false;

    void WebUpdate1Status(const QString& text, int code) override;
    void WebUpdate1FileProgress(const QString& fileName, qint64 position, qint64 size) override;
    void WebUpdate1FileDownloaded(const QString& fileName) override;
    void WebUpdate1ProgressCancel(bool& cancel) override;
    void WebUpdate1AppRestart(const QString& newProgram, bool& allow) override;

    // Percent of a download, 0 when the size is unknown.
    static int percentOf(qint64 position, qint64 size);

  signals:
    // The new program is in place and waits for this one to end: end the program now, the
    // way every exit does (settings written, working documents removed), without questions.
    void restartRequested();
    void checkFinished();

  private:
    void startCheck(bool automatic);
    QString noServerText() const;
    bool askToDownload();
    void showStatus(const QString& text);
    bool replaceProgram(const QString& newProgram);

    UpdateConfig m_config;
    RememberAnswerBox m_box;
    OpenTabs& m_tabs;
    StatusBar m_bar;
    std::unique_ptr<ReplaceFileSystem> m_ownFiles;
    ReplaceFileSystem* m_files;
    CursorKeeper m_cursor;
    WebUpdate* m_update;
    qint64 m_outlive = 0;
};
