#pragma once

#include <QByteArray>
#include <QString>

// A throw-away publisher key pair made for one test, and control files signed with it. The
// signed text is written out here by hand, so the program's own reading of it is checked.
class TestPublisher {
  public:
    struct Release {
        QString version = QStringLiteral("1.2.0");
        QString file = QStringLiteral("shotwire-1.2.0");
        QByteArray program;
        // Overrides of what the control file announces; empty means the true value.
        qint64 announcedSize = -1;
        QByteArray announcedSha256;
    };

    TestPublisher();
    ~TestPublisher();

    QByteArray publicKey() const { return m_public; }
    // The control file with one section for the platform, signed with this key pair.
    QByteArray controlFile(const QString& platform, const Release& release) const;
    static QByteArray sha256(const QByteArray& bytes);

  private:
    QByteArray sign(const QByteArray& text) const;

    QByteArray m_public;
    QByteArray m_secret;
};
