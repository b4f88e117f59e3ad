/*
 * A GrabTarget that logs each call as a short step, keeping only the file name's last path part,
 * as in "write shot.jpg q90". It keeps the pictures handed to it and can be told to fail the
 * write.
 */
#pragma once

#include <QFile>
#include <QImage>
#include <QStringList>

#include "capture/GrabTarget.h"
#include "common/TempDir.h"
#include "util/ShotwireError.h"

// Records each step the grab asks of the program, in order.
class RecordingGrabTarget : public GrabTarget {
  public:
    // Starts at one and grows with each openCaptureDocument.
    int pageCount() const override { return pages; }
    // Ends in "/", so callers can append a bare file name.
    QString folder() const override { return dir.path() + "/"; }
    void writeCaptureDocument(const QString& name, const QImage& picture, int quality) override {
        steps << QStringLiteral("write %1 q%2").arg(name.section('/', -1)).arg(quality);
        written = picture;
        // The partial bytes are written before the throw, so a test can see what a failed write
        // leaves on disk.
        QFile file(name);
        file.open(QIODevice::WriteOnly);
        file.write("J partial");
        if (failWrite) {
            throw ShotwireError(QStringLiteral("No space left on device"));
        }
    }
    void addWorkingFile(const QString& name) override {
        steps << "working " + name.section('/', -1);
    }
    void openCaptureDocument(const QString& name, const QImage& picture) override {
        steps << "open " + name.section('/', -1);
        opened = picture;
        ++pages;
    }

    TempDir dir;
    int pages = 1;
    bool failWrite = false;
    QStringList steps;
    QImage written;
    QImage opened;
};
