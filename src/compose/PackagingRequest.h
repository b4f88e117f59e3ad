#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

// What one packing run makes: JPEG files from pictures, optionally packed into a zip, and
// optionally that zip made self-extracting.
struct PackagingRequest {
    QList<QImage> pictures;  // copies, read by the worker threads
    QStringList names;       // the JPEG file names, distinct
    QString folder;          // where the JPEGs are written; private to this run
    int quality = 50;
    QString zipPath;    // empty: the JPEGs are the result
    QString sfxTarget;  // empty: the zip is the result
    QString stubPath;
};

struct PackagingResult {
    QStringList jpegs;  // the JPEGs that still exist (Format 0)
    QString archive;    // the zip or self-extracting file made, if any
    bool sfxFailed = false;
    QString error;  // an unexpected failure's text; empty when the run went through
};
