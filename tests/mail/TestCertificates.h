#pragma once

#include <QSslCertificate>
#include <QString>

#include "common/TempDir.h"

// A certificate authority and server certificates made with openssl when first asked for, for
// the whole test run: one for "localhost" (and 127.0.0.1) and one for another host name, both
// signed by the authority, which no system trusts.
class TestCertificates {
  public:
    static const TestCertificates& instance();

    bool ok() const { return m_ok; }
    QSslCertificate authority() const;
    QString localhostCertificate() const { return m_dir.file("localhost.pem"); }
    QString otherHostCertificate() const { return m_dir.file("mail.example.org.pem"); }
    QString key() const { return m_dir.file("server.key"); }

  private:
    TestCertificates();
    bool run(const QStringList& arguments) const;
    bool signServerCertificate(const QString& name, const QString& altNames) const;

    TempDir m_dir;
    bool m_ok = false;
};
