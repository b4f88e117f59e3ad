/*
 * Keeps two path lists and a journal in step. addWorking and relocate put paths in WorkingFiles,
 * and markKept moves them to KeptFiles and the journal. The delete methods touch the disk only
 * where mayDelete allows. A kept path stays protected even if it is later added as working again,
 * because mayDelete also checks KeptFiles.
 */
#include "documents/DocumentFiles.h"

#include <QFile>

void DocumentFiles::addWorking(const QString& path) {
    if (!WorkingFiles.contains(path)) {
        WorkingFiles.append(path);
    }
    // A name the user kept once and then deleted can come back as a new grab.
    m_journal.remove(path);
}

void DocumentFiles::markKept(const QString& path) {
    if (!KeptFiles.contains(path)) {
        KeptFiles.append(path);
    }
    m_journal.add(path);
    // Once dropped from WorkingFiles, deleteWorkingFiles at exit no longer sees the path at all.
    WorkingFiles.removeAll(path);
}

bool DocumentFiles::isWorking(const QString& path) const {
    return WorkingFiles.contains(path);
}

bool DocumentFiles::isKept(const QString& path) const {
    return KeptFiles.contains(path);
}

bool DocumentFiles::mayDelete(const QString& path) const {
    return isWorking(path) && !isKept(path);
}

bool DocumentFiles::deleteIfAllowed(const QString& path) {
    if (!mayDelete(path)) {
        return false;
    }
    QFile::remove(path);
    WorkingFiles.removeAll(path);
    return true;
}

void DocumentFiles::relocate(const QString& oldPath, const QString& newPath) {
    // Copying a file onto itself would first remove the only copy.
    if (oldPath != newPath) {
        if (mayDelete(oldPath)) {
            QFile::remove(newPath);
            QFile::rename(oldPath, newPath);
            WorkingFiles.removeAll(oldPath);
        } else {
            QFile::remove(newPath);
            QFile::copy(oldPath, newPath);
        }
    }
    addWorking(newPath);
}

void DocumentFiles::deleteWorkingFiles() {
    // The loop runs over a copy, because deleteIfAllowed removes entries from WorkingFiles while
    // it goes.
    const QStringList working = WorkingFiles;
    for (const QString& path : working) {
        deleteIfAllowed(path);
    }
}
