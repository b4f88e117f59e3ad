/*
 * Makes a throwaway certificate authority and two server certificates by running the openssl
 * command line into a temporary folder, once for the whole test run. The constructor chains each
 * step with &&, so the first failing step skips the rest and ok() reports false. The constructor
 * runs only through instance(), and the temporary folder lives as long as that single object.
 */
#include "TestCertificates.h"

#include <QFile>
#include <QProcess>

const TestCertificates& TestCertificates::instance() {
    // A function-local static is built on the first call and kept until the program exits.
    static const TestCertificates certificates;
    return certificates;
}

TestCertificates::TestCertificates() {
    // The authority is made first, then the shared server key, and only then the two certificates
    // signed with both. Every certificate is valid for two days.
    m_ok =
        run({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
             "-keyout", m_dir.file("ca.key"), "-out", m_dir.file("ca.pem"), "-days", "2", "-subj",
             "/CN=Shotwire Test CA", "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
             "keyUsage=critical,keyCertSign,cRLSign"}) &&
        run({"genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256", "-out",
             key()}) &&
        signServerCertificate("localhost", "DNS:localhost,IP:127.0.0.1") &&
        signServerCertificate("mail.example.org", "DNS:mail.example.org");
}

// Both server certificates share one key; each names its host in the subject as well as in
// the alternative names, since Qt accepts either.
bool TestCertificates::signServerCertificate(const QString& name, const QString& altNames) const {
    if (!run({"req", "-new", "-key", key(), "-out", m_dir.file(name + ".csr"), "-subj",
              "/CN=" + name}))
        return false;
    QFile extensions(m_dir.file(name + ".ext"));
    extensions.open(QIODevice::WriteOnly);
    // The extension file marks each certificate as a non-CA server certificate and puts the
    // alternative names into it.
    extensions.write("basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\nsubjectAltName=" +
                     altNames.toUtf8() + "\n");
    extensions.close();
    // -CAcreateserial makes the authority's serial file on the first signing, so both signings can
    // use the same command.
    return run({"x509", "-req", "-in", m_dir.file(name + ".csr"), "-CA", m_dir.file("ca.pem"),
                "-CAkey", m_dir.file("ca.key"), "-CAcreateserial", "-days", "2", "-out",
                m_dir.file(name + ".pem"), "-extfile", extensions.fileName()});
}

bool TestCertificates::run(const QStringList& arguments) const {
    QProcess openssl;
    openssl.start("openssl", arguments);
    // A run counts as successful only if openssl finishes within 30 seconds, exits normally and
    // returns code 0. A program that never starts fails the first of these.
    return openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit &&
           openssl.exitCode() == 0;
}

QSslCertificate TestCertificates::authority() const {
    // fromPath returns a list, and value(0) gives a null certificate when the file is missing or
    // holds no certificate.
    return QSslCertificate::fromPath(m_dir.file("ca.pem")).value(0);
}
