/*
 * Holds and derives the update settings: builtIn() fills them from compile-time values and the
 * environment, and hasServer() decides whether any check is made.
 */
#include "update/UpdateConfig.h"

#include <QCoreApplication>
#include <QSysInfo>

#include "util/TempFolder.h"

QUrl UpdateConfig::controlFileUrl() const {
    QUrl url = baseUrl;
    QString path = url.path();
    // Trailing slashes are dropped, so "/base/" and "/base" both give "/base/update/swupdate.INF",
    // and an empty path gives "/update/swupdate.INF".
    while (path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    url.setPath(path + QStringLiteral("/update/swupdate.INF"));
    return url;
}

bool UpdateConfig::hasServer() const {
    // Without a host or a public key, no check is made at all.
    return baseUrl.isValid() && !baseUrl.host().isEmpty() && !publicKey.isEmpty();
}

QString UpdateConfig::thisPlatform() {
    return QSysInfo::kernelType() + QLatin1Char('-') + QSysInfo::buildCpuArchitecture();
}

UpdateConfig UpdateConfig::builtIn() {
    UpdateConfig config;
    // A non-empty SHOTWIRE_UPDATE_URL replaces the built-in address; an empty one is ignored.
    const QByteArray override = qgetenv("SHOTWIRE_UPDATE_URL");
    config.baseUrl = QUrl(override.isEmpty() ? QStringLiteral(SHOTWIRE_UPDATE_URL)
                                             : QString::fromUtf8(override));
    config.publicKey = QByteArray::fromHex(QByteArrayLiteral(SHOTWIRE_UPDATE_PUBLIC_KEY));
    config.currentVersion = QVersionNumber::fromString(QStringLiteral(SHOTWIRE_VERSION));
    config.platform = thisPlatform();
    config.programPath = QCoreApplication::applicationFilePath();
    config.downloadFolder = TempFolder::TempFolderPath();
    config.packageManaged = SHOTWIRE_PACKAGE_MANAGED != 0;
    return config;
}
