/*
 * Starts a Python SMTP script as a child process, with a log file and a folder for saved messages
 * inside its own temporary directory. It then waits for the PORT line the script prints once it
 * listens. Later calls read that log and folder for the tests, and the destructor kills the
 * process and waits for up to five seconds.
 */
#include "PythonServer.h"

#include <signal.h>
#include <sys/prctl.h>

#include <QDir>
#include <QFile>
#include <QTest>

PythonServer::PythonServer(const QString& script, const QStringList& arguments) {
    QDir().mkpath(m_dir.file(QStringLiteral("saved")));
    QStringList all{scriptPath(script), QStringLiteral("--log"), m_dir.file(QStringLiteral("log")),
                    QStringLiteral("--save"), m_dir.file(QStringLiteral("saved"))};
    all += arguments;
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Should the test program die, the server goes with it.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_process.start(QStringLiteral("/usr/bin/python3"), all);
    // The server prints its port once it listens: that line is the sign it is ready.
    while (m_process.waitForReadyRead(10000)) {
        if (!m_process.canReadLine())
            continue;
        // Only the first complete line counts: a line without the "PORT " prefix ends the wait
        // with port 0, and ten seconds without output does the same.
        const QByteArray line = m_process.readLine().trimmed();
        if (line.startsWith("PORT "))
            m_port = quint16(line.mid(5).toUInt());
        break;
    }
    if (m_port == 0)
        m_error = QStringLiteral("%1 did not start").arg(script);
}

PythonServer::~PythonServer() {
    m_process.kill();
    m_process.waitForFinished(5000);
}

QString PythonServer::scriptPath(const QString& name) {
    return QStringLiteral(SHOTWIRE_MAIL_TEST_DIR "/") + name;
}

QStringList PythonServer::log() const {
    QFile file(m_dir.file(QStringLiteral("log")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The file is read again on every call, and empty lines are dropped.
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool PythonServer::waitForLogLine(const QString& line, int milliseconds) const {
    return QTest::qWaitFor([&] { return log().contains(line); }, milliseconds);
}

QStringList PythonServer::messageFiles() const {
    QDir saved(m_dir.file(QStringLiteral("saved")));
    QStringList files;
    // Numbering starts at 1 and stops at the first missing number, so a gap hides every later
    // file.
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("message-%1.eml").arg(n);
        if (!saved.exists(name))
            return files;
        files << saved.filePath(name);
    }
}
