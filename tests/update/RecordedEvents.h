/*
 * Test double for WebUpdateEvents. It appends a line to log for each callback and keeps every
 * status code and the last status text. It answers the cancel and restart questions from the
 * cancel and allowRestart fields. On a restart it counts the call and keeps the offered program's
 * path and bytes.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QStringList>

#include "update/WebUpdateEvents.h"

// Writes down what the update component reports, answers its questions as told, and keeps a
// copy of the program it offers at restart.
class RecordedEvents : public WebUpdateEvents {
  public:
    QStringList log;
    QList<int> codes;
    QString lastText;
    bool cancel = false;
    bool allowRestart = false;
    QByteArray offeredProgram;
    QString offeredPath;
    int restarts = 0;

    void WebUpdate1Status(const QString& text, int code) override {
        log << QStringLiteral("status %1 %2").arg(code).arg(text);
        codes << code;
        lastText = text;
    }
    void WebUpdate1FileProgress(const QString& file, qint64 position, qint64 size) override {
        log << QStringLiteral("progress %1 %2 %3").arg(file).arg(position).arg(size);
    }
    void WebUpdate1FileDownloaded(const QString& file) override {
        log << QStringLiteral("downloaded ") + file;
    }
    void WebUpdate1ProgressCancel(bool& answer) override {
        log << QStringLiteral("cancel?");
        // The cancel field is read at every query, so a test can set it before the check runs.
        answer = cancel;
    }
    void WebUpdate1AppRestart(const QString& newProgram, bool& allow) override {
        ++restarts;
        log << QStringLiteral("restart");
        offeredPath = newProgram;
        QFile f(newProgram);
        // If the offered file cannot be opened, offeredProgram keeps whatever it held before.
        if (f.open(QIODevice::ReadOnly)) {
            offeredProgram = f.readAll();
        }
        allow = allowRestart;
    }
};
