/*
 * Answers the WebUpdate component's events. AutoUpdateCheck decides whether outcomes are shown or
 * kept silent. UpdateCancelled is set when the user declines the download and is handed back on
 * each cancel poll. The hourglass shown at the start of a check is restored on each ending path.
 * When the component asks to restart, replaceProgram prepares the new file, offers to save changed
 * tabs, commits the swap and starts the new program after this one ends.
 */
#include "update/UpdateCheck.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>

#include "update/PosixReplaceFileSystem.h"
#include "update/RestartRound.h"
#include "update/SelfReplacement.h"
#include "update/UpdateLog.h"
#include "update/WebUpdate.h"
#include "util/Prompts.h"

// m_files is declared after m_ownFiles, so when no file system is passed in, the owned one already
// exists when m_files is set.
UpdateCheck::UpdateCheck(const UpdateConfig& config, QSettings& ini, OpenTabs& tabs, StatusBar bar,
                         ReplaceFileSystem* files, QObject* parent)
    : QObject(parent),
      m_config(config),
      m_box(ini),
      m_tabs(tabs),
      m_bar(bar),
      m_ownFiles(files ? nullptr : std::make_unique<PosixReplaceFileSystem>()),
      m_files(files ? files : m_ownFiles.get()),
      m_update(new WebUpdate(config, *this, this)) {
    connect(m_update, &WebUpdate::finished, this, [this] {
        // Every road out of a check has restored the cursor; this only guards against a stuck
        // hourglass should the component end on a road not foreseen.
        m_cursor.restore();
        emit checkFinished();
    });
}

UpdateCheck::~UpdateCheck() = default;

bool UpdateCheck::isRunning() const {
    return m_update->isRunning();
}

void UpdateCheck::checkAtStart() {
    startCheck(true);
}

void UpdateCheck::checkNow() {
    startCheck(false);
}

void UpdateCheck::startCheck(bool automatic) {
    if (!m_config.hasServer()) {
        // Asking anyway would only fail on every start and fill the status bar with it.
        if (!automatic) {
            Prompts::instance().information(noServerText());
        }
        return;
    }
    if (m_update->isRunning()) {
        // Asked from the menu while the start-up check runs: its outcome is shown after all.
        AutoUpdateCheck = AutoUpdateCheck && automatic;
        return;
    }
    AutoUpdateCheck = automatic;
    m_cursor.showHourglass();
    // Each new check starts uncancelled, so a refusal from an earlier check cannot stop it.
    UpdateCancelled = false;
    m_update->start();
}

QString UpdateCheck::noServerText() const {
    if (m_config.packageManaged) {
        return QStringLiteral(
            "This build of Shotwire has no update server; updates come with your package "
            "manager.");
    }
    return QStringLiteral("This build of Shotwire has no update server.");
}

bool UpdateCheck::askToDownload() {
    const QString question =
        QStringLiteral("A new version of Shotwire found.\rDo you want do download this version?");
    // Only the start-up check uses the remembered answer; from the menu the question is always
    // asked.
    if (AutoUpdateCheck) {
        return m_box.ask(question) == RememberAnswerBox::kYes;
    }
    return Prompts::instance().confirm(question);
}

void UpdateCheck::WebUpdate1Status(const QString& text, int code) {
    qCDebug(lcUpdate).noquote() << "status" << code << text;
    if (code == kNoNewVersion) {
        m_cursor.restore();
        if (!AutoUpdateCheck) {
            Prompts::instance().information(QStringLiteral("No new version available"));
        }
    } else if (code == kStopped) {
        m_cursor.restore();
        if (!AutoUpdateCheck) {
            Prompts::instance().information(text + QStringLiteral("\rUpdate discontinued"));
        }
    } else if (code == kProgress && text.left(15) == downloadPrefix()) {
        if (!askToDownload()) {
            // The hourglass stays until the component's next cancel poll, which restores it and
            // reports the refusal.
            m_cursor.showHourglass();
            UpdateCancelled = true;
            showStatus(QString());
        }
    }
    // The pane is cleared after a refusal and for the closed-connection message, and the progress
    // bar goes back to 0 on every status.
    showStatus(text == closedConnection() || UpdateCancelled ? QString() : text);
    if (m_bar.progress) {
        m_bar.progress->setValue(0);
    }
}

void UpdateCheck::showStatus(const QString& text) {
    if (m_bar.pane) {
        m_bar.pane->setText(text);
        m_bar.pane->repaint();
    }
}

int UpdateCheck::percentOf(qint64 position, qint64 size) {
    if (size <= 0) {
        return 0;
    }
    // Example: 512 of 2048 bytes gives 25; a position past the size gives 100, and a negative one
    // gives 0.
    return int(std::clamp<qint64>(position * 100 / size, 0, 100));
}

void UpdateCheck::WebUpdate1FileProgress(const QString&, qint64 position, qint64 size) {
    if (m_bar.progress) {
        m_bar.progress->setValue(percentOf(position, size));
    }
}

void UpdateCheck::WebUpdate1FileDownloaded(const QString&) {
    m_cursor.restore();
}

void UpdateCheck::WebUpdate1ProgressCancel(bool& cancel) {
    if (UpdateCancelled) {
        m_cursor.restore();
    }
    cancel = UpdateCancelled;
}

void UpdateCheck::WebUpdate1AppRestart(const QString& newProgram, bool& allow) {
    // allow stays false for a declined download, a No to this question, or a failed replacement.
    allow = false;
    if (UpdateCancelled || !Prompts::instance().confirm(QStringLiteral(
                               "Shutting down application to update executable files ?"))) {
        return;
    }
    allow = replaceProgram(newProgram);
    if (allow) {
        emit restartRequested();
    }
}

// True when the new program is in place and waits for this one to end; otherwise the user
// has been told why and nothing was replaced.
bool UpdateCheck::replaceProgram(const QString& newProgram) {
    SelfReplacement replacement(m_config.programPath, *m_files);
    // The new file is written before the save questions, so an unwritable folder is reported
    // before the user saves or drops anything; on that error the tabs are not asked about.
    QString error = replacement.prepare(newProgram);
    if (error.isEmpty() && !RestartRound::run(m_tabs)) {
        replacement.discard();  // cancelled, or the failed save has been reported
        return false;
    }
    if (error.isEmpty()) {
        error = replacement.commit();
    }
    if (!error.isEmpty()) {
        qCWarning(lcUpdate).noquote() << "program not replaced:" << error;
        Prompts::instance().error(error);
        return false;
    }
    const qint64 pid = m_outlive ? m_outlive : QCoreApplication::applicationPid();
    // Failing to start the waiting process still returns true: the swap is done, so the program
    // still ends and the user is asked to start it again.
    if (!replacement.startAfterExit(pid)) {
        Prompts::instance().information(
            QStringLiteral("Shotwire has been updated. Please start it again."));
    }
    return true;
}
