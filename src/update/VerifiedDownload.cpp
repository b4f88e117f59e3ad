/*
 * Streams the program into a temporary file while counting and hashing it. open creates the file,
 * append adds bytes in order, and finish compares the total and the SHA-256 with the announced
 * values. A failed open or finish leaves no file, so append returns false afterwards.
 */
#include "update/VerifiedDownload.h"

#include <QDir>

VerifiedDownload::VerifiedDownload(qint64 expectedSize, const QByteArray& expectedSha256)
    : m_expectedSize(expectedSize), m_expectedSha256(expectedSha256) {}

QString VerifiedDownload::open(const QString& folder) {
    m_file = std::make_unique<QTemporaryFile>(
        QDir(folder).filePath(QStringLiteral("shotwire-update-XXXXXX")));
    if (!m_file->open()) {
        const QString why = m_file->errorString();
        m_file.reset();
        return QStringLiteral("The update cannot be stored (%1).").arg(why);
    }
    return {};
}

bool VerifiedDownload::append(const QByteArray& bytes) {
    // Refused before writing: with 100 bytes expected and 90 received, a 20-byte piece is rejected
    // and none of it is stored.
    if (!m_file || m_received + bytes.size() > m_expectedSize) {
        return false;
    }
    if (m_file->write(bytes) != bytes.size()) {
        return false;
    }
    m_received += bytes.size();
    m_hash.addData(bytes);
    return true;
}

QString VerifiedDownload::finish() {
    QString why;
    // Flushed first, so a write that the buffer held back and could not complete still fails the
    // download.
    if (!m_file || !m_file->flush()) {
        why = QStringLiteral("The update could not be stored.");
    } else if (m_received != m_expectedSize) {
        why = QStringLiteral("The download is incomplete (%1 of %2 bytes).")
                  .arg(m_received)
                  .arg(m_expectedSize);
    } else if (m_hash.result() != m_expectedSha256) {
        why = QStringLiteral("The downloaded file does not match its published checksum.");
    }
    if (!why.isEmpty()) {
        discard();
    }
    return why;
}

QString VerifiedDownload::fileName() const {
    return m_file ? m_file->fileName() : QString();
}

void VerifiedDownload::discard() {
    m_file.reset();  // removes the file
}
