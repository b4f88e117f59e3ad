#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QUrl>

#include "common/TempDir.h"

// Python's http.server on 127.0.0.1 over a fresh folder, for as long as the object lives.
class LocalUpdateServer {
  public:
    LocalUpdateServer();
    ~LocalUpdateServer();

    bool isUp() const { return m_port > 0; }
    QUrl baseUrl() const;
    // Puts a file under the served folder ("update/swupdate.INF").
    void put(const QString& path, const QByteArray& bytes) const;
    // Request paths in the order they arrived.
    QStringList requests() const;

  private:
    TempDir m_root;
    QProcess m_python;
    int m_port = 0;
};
