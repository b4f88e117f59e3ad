#include "capture/CaptureDocumentName.h"

#include <QFileInfo>

QString CaptureDocumentName::ForNumber(int number) {
    return number < 10 ? QStringLiteral("screen0%1.sw").arg(number)
                       : QStringLiteral("screen%1.sw").arg(number);
}

QString CaptureDocumentName::Next(const QString& folder, int pageCount) {
    int number = pageCount;
    QString name;
    do {
        name = folder + ForNumber(number);
        ++number;
        // A dangling link still holds the name: exists() would follow it and say no.
    } while (QFileInfo(name).exists() || QFileInfo(name).isSymLink());
    return name;
}
