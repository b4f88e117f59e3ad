#include "common/TempDir.h"

TempDir::TempDir() : m_dir(QDir::tempPath() + QStringLiteral("/shotwire-test-XXXXXX")) {}

QString TempDir::file(const QString& name) const {
    return m_dir.path() + QLatin1Char('/') + name;
}
