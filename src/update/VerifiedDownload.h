#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <QTemporaryFile>
#include <memory>

// The downloaded program while it arrives: written to a private temporary file, counted and
// hashed on the way, and deleted unless every check passed.
class VerifiedDownload {
  public:
    VerifiedDownload(qint64 expectedSize, const QByteArray& expectedSha256);

    // Creates the file in the folder; empty on success, else the reason.
    QString open(const QString& folder);
    // False when the bytes would go beyond the announced size or cannot be written.
    bool append(const QByteArray& bytes);
    qint64 received() const { return m_received; }
    // Checks size and checksum once all bytes are in; empty on success, else the reason
    // (and the file is gone).
    QString finish();
    QString fileName() const;
    void discard();

  private:
    qint64 m_expectedSize;
    QByteArray m_expectedSha256;
    qint64 m_received = 0;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    std::unique_ptr<QTemporaryFile> m_file;
};
