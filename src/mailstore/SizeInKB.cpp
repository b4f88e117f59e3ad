/*
 * Formats a byte count for the Size column.
 */
#include "mailstore/SizeInKB.h"

QString SizeInKB(const QVariant& size) {
    if (size.isNull() || (size.typeId() == QMetaType::QString && size.toString().isEmpty())) {
        return QStringLiteral("0");
    }
    bool ok = false;
    const qlonglong bytes = size.toLongLong(&ok);
    if (!ok) {
        return {};
    }
    // The division truncates: 1536 bytes gives 1KB, while 1023 stays 1023.
    if (bytes >= 1024) {
        return QString::number(bytes / 1024) + QStringLiteral("KB");
    }
    return QString::number(bytes);
}
