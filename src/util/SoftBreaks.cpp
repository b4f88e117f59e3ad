/*
 * Removes or rewrites CR CR LF soft breaks. Each loop runs again because a change can join
 * neighbouring characters into a new occurrence.
 */
#include "util/SoftBreaks.h"

namespace SoftBreaks {

QString RemoveSoftBreaks(const QString& text) {
    QString result = text;
    result.remove(QStringLiteral("\r\r\n"));
    // Removing one occurrence can join "\r" + "\r\r\n" + "\n" into a new one.
    while (result.contains(QStringLiteral("\r\r\n"))) {
        result.remove(QStringLiteral("\r\r\n"));
    }
    return result;
}

QString SoftBreaksToLineBreaks(const QString& text, bool dropSpaces) {
    QString result = text;
    if (dropSpaces) {
        // One pass can form another: " \r" before a replaced " \r\r\n" reads " \r\r\n" again.
        while (result.contains(QStringLiteral(" \r\r\n"))) {
            result.replace(QStringLiteral(" \r\r\n"), QStringLiteral("\r\n"));
        }
    }
    while (result.contains(QStringLiteral("\r\r\n"))) {
        result.replace(QStringLiteral("\r\r\n"), QStringLiteral("\r\n"));
    }
    return result;
}

}  // namespace SoftBreaks
