#include "documents/DocumentFiles.h"

#include <QFile>

void DocumentFiles::AddWorking(const QString& path) {
    if (!WorkingFiles.contains(path)) {
        WorkingFiles.append(path);
    }
    // A name the user kept once and then deleted can come back as a new grab.
    m_journal.remove(path);
}

void DocumentFiles::MarkKept(const QString& path) {
    if (!KeptFiles.contains(path)) {
        KeptFiles.append(path);
    }
    m_journal.add(path);
    WorkingFiles.removeAll(path);
}

bool DocumentFiles::IsWorking(const QString& path) const {
    return WorkingFiles.contains(path);
}

bool DocumentFiles::IsKept(const QString& path) const {
    return KeptFiles.contains(path);
}

bool DocumentFiles::MayDelete(const QString& path) const {
    return IsWorking(path) && !IsKept(path);
}

bool DocumentFiles::DeleteIfAllowed(const QString& path) {
    if (!MayDelete(path)) {
        return false;
    }
    QFile::remove(path);
    WorkingFiles.removeAll(path);
    return true;
}

void DocumentFiles::Relocate(const QString& oldPath, const QString& newPath) {
    // Copying a file onto itself would first remove the only copy.
    if (oldPath != newPath) {
        if (MayDelete(oldPath)) {
            QFile::remove(newPath);
            QFile::rename(oldPath, newPath);
            WorkingFiles.removeAll(oldPath);
        } else {
            QFile::remove(newPath);
            QFile::copy(oldPath, newPath);
        }
    }
    AddWorking(newPath);
}

void DocumentFiles::DeleteWorkingFiles() {
    const QStringList working = WorkingFiles;
    for (const QString& path : working) {
        DeleteIfAllowed(path);
    }
}
