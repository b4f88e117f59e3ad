#pragma once

#include <QByteArray>
#include <QString>
#include <QVersionNumber>
#include <optional>

// The update control file "/update/swupdate.INF": one section per platform, each naming the
// published version, the program file, its size and SHA-256, and an Ed25519 signature over
// those fields. Nothing in it is believed before the signature has been checked.
//
//   [linux-x86_64]
//   Version=1.1.0
//   File=shotwire-1.1.0-linux-x86_64
//   Size=123456
//   SHA256=<64 hex digits>
//   Signature=<128 hex digits>
class UpdateControlFile {
  public:
    // The largest control file read; a bigger answer is not a control file.
    static constexpr qint64 kMaxBytes = 64 * 1024;
    // The largest program file accepted.
    static constexpr qint64 kMaxFileSize = qint64(1) << 30;

    struct Entry {
        QVersionNumber version;
        QString versionText;
        QString file;
        qint64 size = 0;
        QByteArray sha256;     // 32 bytes
        QByteArray signature;  // 64 bytes
    };

    // The platform's entry, or nullopt with the reason in *error. A file without a section
    // for the platform gives an empty error: there is simply nothing published for it.
    static std::optional<Entry> parse(const QByteArray& text, const QString& platform,
                                      QString* error);
    // The exact bytes the publisher signs for an entry.
    static QByteArray signedText(const QString& platform, const Entry& entry);

  private:
    static bool isBareFileName(const QString& name);
};
