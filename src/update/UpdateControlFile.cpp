/*
 * Reads one platform's entry out of the INI-style control file and rebuilds the byte text its
 * signature covers. sectionOf gathers the section's key=value pairs, and parse checks each field
 * in turn, failing at the first bad one. hexBytes turns the fixed-length hex fields into bytes.
 * signedText is built from parsed fields and the caller's platform, not from the file's own lines.
 */
#include "update/UpdateControlFile.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// Key=value lines of one section, keys compared without case.
std::optional<QHash<QString, QString>> sectionOf(const QByteArray& text, const QString& name) {
    // Stays empty until a header with the wanted name appears, which lets parse tell a missing
    // section from a bad one.
    std::optional<QHash<QString, QString>> found;
    bool inside = false;
    for (const QByteArray& raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // A second header with the same name switches back in without a new map, so its keys
            // join the first section's and any repeats are flagged.
            inside = line.mid(1, line.size() - 2).trimmed().compare(name, Qt::CaseInsensitive) == 0;
            if (inside && !found) {
                found.emplace();
            }
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // eq > 0 skips lines without '=' or with nothing before it; lines outside the section,
        // including any before the first header, are dropped.
        if (inside && eq > 0) {
            const QString key = line.left(eq).trimmed().toLower();
            // A repeated key could show one value to a reader and sign another.
            if (found->contains(key)) {
                found->insert(QStringLiteral("!duplicate"), key);
            }
            found->insert(key, line.mid(eq + 1).trimmed());
        }
    }
    return found;
}

QByteArray hexBytes(const QString& text, int bytes) {
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]+$"));
    // A wrong length or a non-hex digit gives an empty result, the caller's failure mark; 32 bytes
    // need exactly 64 digits.
    if (text.size() != bytes * 2 || !hex.match(text).hasMatch()) {
        return {};
    }
    return QByteArray::fromHex(text.toLatin1());
}

}  // namespace

bool UpdateControlFile::isBareFileName(const QString& name) {
    // The first character is neither '.' nor '-', there are at most 128 in all, and no '/' or ':'
    // is allowed, so the name resolves beside the control file and never to another folder or
    // scheme.
    static const QRegularExpression bare(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9._-]{0,127}$"));
    return bare.match(name).hasMatch();
}

std::optional<UpdateControlFile::Entry> UpdateControlFile::parse(const QByteArray& text,
                                                                 const QString& platform,
                                                                 QString* error) {
    error->clear();
    const auto section = sectionOf(text, platform);
    if (!section) {
        return std::nullopt;
    }
    auto fail = [error](const QString& why) {
        *error = QStringLiteral("The update information is damaged (%1).").arg(why);
        return std::nullopt;
    };
    if (section->contains(QStringLiteral("!duplicate"))) {
        return fail(QStringLiteral("a repeated entry"));
    }
    Entry e;
    e.versionText = section->value(QStringLiteral("version"));
    qsizetype suffix = 0;
    e.version = QVersionNumber::fromString(e.versionText, &suffix);
    // Trailing text fails: for "1.1.0-beta" the number ends at index 5 while the text is 10 long.
    if (e.version.isNull() || suffix != e.versionText.size()) {
        return fail(QStringLiteral("version"));
    }
    e.file = section->value(QStringLiteral("file"));
    if (!isBareFileName(e.file)) {
        return fail(QStringLiteral("file name"));
    }
    bool ok = false;
    e.size = section->value(QStringLiteral("size")).toLongLong(&ok);
    if (!ok || e.size <= 0 || e.size > kMaxFileSize) {
        return fail(QStringLiteral("size"));
    }
    e.sha256 = hexBytes(section->value(QStringLiteral("sha256")), 32);
    if (e.sha256.isEmpty()) {
        return fail(QStringLiteral("checksum"));
    }
    e.signature = hexBytes(section->value(QStringLiteral("signature")), 64);
    if (e.signature.isEmpty()) {
        return fail(QStringLiteral("signature"));
    }
    return e;
}

// toHex gives lowercase, so the publisher must sign the checksum in lowercase whatever case the
// file shows.
QByteArray UpdateControlFile::signedText(const QString& platform, const Entry& entry) {
    QByteArray text("Shotwire update\n");
    text += "Platform=" + platform.toUtf8() + '\n';
    text += "Version=" + entry.versionText.toUtf8() + '\n';
    text += "File=" + entry.file.toUtf8() + '\n';
    text += "Size=" + QByteArray::number(entry.size) + '\n';
    text += "SHA256=" + entry.sha256.toHex() + '\n';
    return text;
}
