#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The picture a screenshot portal answers with: a file named by a URI. Only local files are
// read, and only up to a size, since the URI comes from another process. A file the portal
// left in a temporary place is this grab's alone and is removed once read; one in a
// pictures folder belongs to the user (some desktops save every screenshot there).
class PortalPictureFile {
  public:
    static constexpr qint64 DefaultMaxBytes = qint64(512) * 1024 * 1024;

    // Temporary and kept folders of this session.
    PortalPictureFile();

    // The picture in the screen grabs' pixel format; a null image and `failure` set when
    // the URI names nothing this program reads.
    QImage take(const QString& uri, QString& failure) const;

    // Whether the file lies in a temporary folder and outside every kept one.
    bool isTemporary(const QString& path) const;

    QStringList temporaryFolders;
    QStringList keptFolders;
    qint64 maxBytes = DefaultMaxBytes;

  private:
    QImage read(const QString& path, QString& failure) const;
};
