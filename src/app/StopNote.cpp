#include "app/StopNote.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

StopNote::StopNote(const QString& folder)
    : m_file(QDir(folder).filePath(QString::fromLatin1(kFileName))) {}

bool StopNote::write() const {
    QSaveFile file(m_file);
    // The reason, for a person who finds the file; the next start reads only that it is there.
    return file.open(QIODevice::WriteOnly) && file.write("stopped from outside\n") > 0 &&
           file.commit();
}

bool StopNote::take() const {
    return QFile::exists(m_file) && QFile::remove(m_file);
}
