#pragma once

#include <QString>

// What the update component tells the program and asks it while a check runs. Everything is
// called on the user-interface thread.
class WebUpdateEvents {
  public:
    // Status codes of WebUpdate1Status.
    static constexpr int kStopped = 2;   // the update stopped; the text says why
    static constexpr int kProgress = 3;  // a progress text
    static constexpr int kNoNewVersion = 4;

    // A progress text that begins so announces a newer version about to be downloaded.
    static QString downloadPrefix() { return QStringLiteral("Download update"); }
    // The last report of a connection.
    static QString closedConnection() { return QStringLiteral("Closed Internet connection"); }

    virtual ~WebUpdateEvents() = default;

    virtual void WebUpdate1Status(const QString& text, int code) = 0;
    virtual void WebUpdate1FileProgress(const QString& fileName, qint64 position, qint64 size) = 0;
    virtual void WebUpdate1FileDownloaded(const QString& fileName) = 0;
    // Asked before and during the download; the download stops when `cancel` comes back true.
    virtual void WebUpdate1ProgressCancel(bool& cancel) = 0;
    // The checked new program is at `newProgram`; the program may replace itself and end.
    virtual void WebUpdate1AppRestart(const QString& newProgram, bool& allow) = 0;
};
