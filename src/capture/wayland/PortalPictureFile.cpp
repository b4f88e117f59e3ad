/*
 * Turns the URI a screenshot portal answers with into an image. take() accepts only file URIs on
 * this host, and read() checks that the file exists and is within the byte bound before decoding
 * it to 32-bit RGB. isTemporary() decides whether the file is removed afterwards by comparing
 * canonical paths against the folder lists the constructor fills. A file lying both in a kept
 * folder and in a temporary one is kept.
 */
#include "capture/wayland/PortalPictureFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>
#include <QUrl>

namespace {

// An 8K screen as 32-bit pixels is above Qt's default limit of 128 MB.
constexpr int AllocationLimitMB = 2048;

// Matches whole path components only: with the folder /tmp, the path /tmp/a.png lies under it but
// /tmpfoo/a.png does not, because a slash is appended. A folder that does not exist has an empty
// canonical path and is skipped.
bool liesUnder(const QString& path, const QStringList& folders) {
    for (const QString& folder : folders) {
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (!canonical.isEmpty() && (path.startsWith(canonical + QLatin1Char('/')))) {
            return true;
        }
    }
    return false;
}

}  // namespace

PortalPictureFile::PortalPictureFile() {
    temporaryFolders = {QDir::tempPath(), QStringLiteral("/tmp"), QStringLiteral("/var/tmp"),
                        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)};
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        temporaryFolders << qEnvironmentVariable("XDG_RUNTIME_DIR");
    }
    keptFolders = QStandardPaths::standardLocations(QStandardPaths::PicturesLocation);
}

bool PortalPictureFile::isTemporary(const QString& path) const {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // Both sides are canonical, so symlinks are compared by where they really point. A path that
    // cannot be resolved, such as a file already gone, is never treated as temporary.
    if (canonical.isEmpty() || liesUnder(canonical, keptFolders)) {
        return false;
    }
    return liesUnder(canonical, temporaryFolders);
}

QImage PortalPictureFile::take(const QString& uri, QString& failure) const {
    const QUrl url(uri);
    const bool localHost = url.host().isEmpty() || url.host() == QLatin1String("localhost");
    if (!url.isValid() || url.scheme() != QLatin1String("file") || !localHost) {
        failure = QStringLiteral(
                      "The desktop's screenshot service gave the picture as \"%1\", which is "
                      "not a local file. Shotwire reads only file:// pictures.")
                      .arg(uri.left(200));
        return QImage();
    }
    const QString path = url.toLocalFile();
    const bool temporary = isTemporary(path);
    QImage picture = read(path, failure);
    // The file is removed whether or not reading succeeded, so a rejected or undecodable temporary
    // file does not linger.
    if (temporary) {
        QFile::remove(path);
    }
    return picture;
}

QImage PortalPictureFile::read(const QString& path, QString& failure) const {
    const QFileInfo info(path);
    if (!info.isFile()) {
        failure = QStringLiteral(
                      "The screenshot file \"%1\" the desktop's screenshot service "
                      "named does not exist.")
                      .arg(path);
        return QImage();
    }
    // The size in the message is rounded down. A file of 512.5 MiB checked against a 512 MiB bound
    // is reported as 512 MiB, more than 512 MiB.
    if (info.size() > maxBytes) {
        failure = QStringLiteral(
                      "The screenshot file \"%1\" is %2 MiB, more than the %3 MiB "
                      "Shotwire reads.")
                      .arg(path)
                      .arg(info.size() / (1024 * 1024))
                      .arg(maxBytes / (1024 * 1024));
        return QImage();
    }
    QImageReader reader(path);
    // The limit is in megabytes and bounds the decoded size separately, since a small compressed
    // file can decode to a far larger image.
    reader.setAllocationLimit(AllocationLimitMB);
    QImage picture = reader.read();
    if (picture.isNull()) {
        failure = QStringLiteral("The screenshot file \"%1\" could not be read: %2.")
                      .arg(path, reader.errorString());
        return QImage();
    }
    return picture.convertToFormat(QImage::Format_RGB32);
}
