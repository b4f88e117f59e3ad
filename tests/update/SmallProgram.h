#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Tiny shell programs standing in for the old and the new Shotwire: the new one leaves a mark
// beside itself when it runs.
struct SmallProgram {
    static QByteArray oldVersion() { return "#!/bin/sh\necho old\n"; }
    static QByteArray newVersion() {
        return "#!/bin/sh\necho started > \"$(dirname \"$0\")/started\"\n";
    }
    static void write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(bytes);
        }
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};
