#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// A picture found in a message: its JPEG bytes (decoded in full only when viewed), its
// thumbnail and its full size.
struct DecodedImage {
    QString name;
    QByteArray jpeg;
    QImage thumbnail;
    QSize fullSize;

    bool isValid() const { return !thumbnail.isNull(); }
};
