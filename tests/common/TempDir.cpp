/*
 * Creates the folder from a template under the system temp path; each fileInOwnFolder call takes
 * the next number from a counter, 1, 2, 3, as its subfolder's name.
 */
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <QFile>

TempDir::TempDir() : m_dir(QDir::tempPath() + QStringLiteral("/shotwire-test-XXXXXX")) {}

QString TempDir::file(const QString& name) const {
    return m_dir.path() + QLatin1Char('/') + name;
}

QString TempDir::fileInOwnFolder(const QString& name, const QByteArray& bytes) {
    const QString folder = file(QString::number(++m_folders));
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return path;
}
