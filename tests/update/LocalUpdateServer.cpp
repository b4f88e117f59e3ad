/*
 * Runs a Python helper script over a fresh temporary folder and talks to it over HTTP on
 * 127.0.0.1. Tests drop files into the folder with put, and requests reads back the lines of its
 * requests.log.
 */
#include "LocalUpdateServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

LocalUpdateServer::LocalUpdateServer() {
    m_python.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(UPDATE_SERVER_SCRIPT), m_root.path()});
    // If the script prints nothing within ten seconds, the port stays 0, so isUp reports false.
    if (m_python.waitForReadyRead(10000)) {
        m_port = m_python.readLine().trimmed().toInt();
    }
}

LocalUpdateServer::~LocalUpdateServer() {
    m_python.kill();
    m_python.waitForFinished(5000);
}

QUrl LocalUpdateServer::baseUrl() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

void LocalUpdateServer::put(const QString& path, const QByteArray& bytes) const {
    const QString full = m_root.file(path);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile f(full);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(bytes);
    }
}

QStringList LocalUpdateServer::requests() const {
    QFile log(m_root.file(QStringLiteral("requests.log")));
    if (!log.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
