/*
 * Keeps a list of file paths in a UTF-8 text file with one path per line. Every call rereads the
 * file, so separate KeptJournal objects on the same file stay in step. A change is written back
 * through QSaveFile, which replaces the file whole. An empty journal path turns every operation
 * into a no-op, and contains then returns false.
 */
#include "documents/KeptJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

KeptJournal::KeptJournal(const QString& file) : m_file(file) {}

void KeptJournal::add(const QString& path) {
    QStringList paths = read();
    // Adding a path that is already listed leaves the file untouched.
    if (!paths.contains(path)) {
        paths << path;
        write(paths);
    }
}

void KeptJournal::remove(const QString& path) {
    QStringList paths = read();
    if (paths.removeAll(path) > 0) {
        write(paths);
    }
}

bool KeptJournal::contains(const QString& path) const {
    return read().contains(path);
}

void KeptJournal::tidy(const QString& otherFolder) {
    if (m_file.isEmpty()) {
        return;
    }
    // Paths are kept only when their folder, made absolute, equals the journal's folder or
    // otherFolder. Files in subfolders or elsewhere are dropped.
    QStringList folders{QFileInfo(m_file).absolutePath()};
    if (!otherFolder.isEmpty()) {
        folders << QDir(otherFolder).absolutePath();
    }
    const QStringList paths = read();
    QStringList kept;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (info.isFile() && folders.contains(info.absolutePath())) {
            kept << path;
        }
    }
    if (kept.isEmpty()) {
        // A journal left with no paths is deleted, not written empty.
        QFile::remove(m_file);
    } else if (kept != paths) {
        write(kept);
    }
}

QStringList KeptJournal::read() const {
    QFile file(m_file);
    if (m_file.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // A journal of a few paths; anything larger is not ours.
    const QByteArray bytes = file.read(1 << 20);
    return QString::fromUtf8(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void KeptJournal::write(const QStringList& paths) const {
    if (m_file.isEmpty()) {
        return;
    }
    QSaveFile file(m_file);
    if (file.open(QIODevice::WriteOnly)) {
        for (const QString& path : paths) {
            file.write(path.toUtf8() + '\n');
        }
        file.commit();
    }
}
