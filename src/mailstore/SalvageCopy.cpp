#include "mailstore/SalvageCopy.h"

#include <QFile>
#include <QtEndian>

#include "util/ShotwireError.h"

namespace {

// Offsets in the 100-byte file header, as the SQLite file format lays it out.
constexpr qint64 kHeaderSize = 100;
constexpr qint64 kPageSizeAt = 16;
constexpr qint64 kPageCountAt = 28;

// The page size of a header, or 0 when the bytes are no SQLite header.
qint64 pageSizeOf(const QByteArray& header) {
    if (header.size() < kHeaderSize || !header.startsWith(QByteArrayLiteral("SQLite format 3\0"))) {
        return 0;
    }
    const quint16 raw = qFromBigEndian<quint16>(header.constData() + kPageSizeAt);
    const qint64 size = raw == 1 ? 65536 : raw;  // 65536 does not fit in two bytes
    const bool powerOfTwo = size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
    return powerOfTwo ? size : 0;
}

}  // namespace

SalvageCopy::SalvageCopy(const QString& original) : m_path(original + QStringLiteral(".salvage")) {
    QFile::remove(m_path);
    if (!QFile::copy(original, m_path)) {
        throw ShotwireError(QStringLiteral("Cannot copy %1 for its repair").arg(original));
    }
    // A copy keeps the original's mode, which may be read-only; the header fix writes to it.
    QFile::setPermissions(m_path, QFile::permissions(m_path) | QFile::WriteOwner);
    fitPageCount(m_path);
}

SalvageCopy::~SalvageCopy() {
    QFile::remove(m_path);
    QFile::remove(m_path + QStringLiteral("-journal"));
}

bool SalvageCopy::fitPageCount(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite)) {
        return false;
    }
    const QByteArray header = f.read(kHeaderSize);
    const qint64 pageSize = pageSizeOf(header);
    if (pageSize == 0) {
        return false;
    }
    const qint64 whole = f.size() / pageSize;
    const quint32 claimed = qFromBigEndian<quint32>(header.constData() + kPageCountAt);
    if (claimed <= whole) {
        return false;
    }
    const quint32 fitted = qToBigEndian<quint32>(static_cast<quint32>(whole));
    return f.seek(kPageCountAt) &&
           f.write(reinterpret_cast<const char*>(&fitted), sizeof fitted) == sizeof fitted;
}
