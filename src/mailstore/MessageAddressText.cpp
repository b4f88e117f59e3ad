/*
 * Writes and reads sender and recipient header text. mailbox quotes a display name when
 * needsQuotes asks for it, and list joins mailboxes with ", ". parseList splits text at commas
 * that lie outside quotes, comments and angle brackets, and hands each piece to parseMailbox.
 * parseMailbox takes the first unquoted '<' as the start of the address and unquotes the phrase
 * before it. quoted escapes only '"' and '\', and both readers skip the character after a
 * backslash inside quotes, so an escaped quote in a name never ends the quoted string or hides the
 * '<'.
 */
#include "mailstore/MessageAddressText.h"

namespace {

// The characters a display name may not show bare (RFC 5322 specials).
const QString kSpecials = QStringLiteral("()<>[]:;@\\,.\"");

}  // namespace

QString MessageAddressText::mailbox(const MailAddress& address) {
    // Without a name there is nothing to quote, so the bare address stands alone, with no angle
    // brackets.
    if (address.name.isEmpty()) {
        return address.address;
    }
    // Example: the name Sales, North holds a comma and becomes "Sales, North" followed by the
    // bracketed address, while a name of plain words stays bare.
    const QString name = needsQuotes(address.name) ? quoted(address.name) : address.name;
    return name + QStringLiteral(" <") + address.address + QLatin1Char('>');
}

QString MessageAddressText::list(const QList<MailAddress>& addresses) {
    QStringList texts;
    for (const MailAddress& address : addresses) {
        texts << mailbox(address);
    }
    return texts.join(QStringLiteral(", "));
}

bool MessageAddressText::needsQuotes(const QString& name) {
    // Leading or trailing spaces and doubled spaces force quotes, so the spacing is kept inside
    // the quoted string.
    if (name.trimmed() != name || name.contains(QStringLiteral("  "))) {
        return true;
    }
    for (const QChar c : name) {
        // Control characters below 0x20 and DEL force quotes as well.
        if (kSpecials.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7F) {
            return true;
        }
    }
    return false;
}

QString MessageAddressText::quoted(const QString& name) {
    QString text = QStringLiteral("\"");
    for (const QChar c : name) {
        // Example: the name 5" disk becomes "5\" disk", with the inner quote escaped.
        if (c == QLatin1Char('"') || c == QLatin1Char('\\')) {
            text += QLatin1Char('\\');
        }
        text += c;
    }
    return text + QLatin1Char('"');
}

QString MessageAddressText::unquotedPhrase(const QString& phrase) {
    QString name;
    bool inQuotes = false;
    for (qsizetype i = 0; i < phrase.size(); ++i) {
        const QChar c = phrase.at(i);
        // The escape counts only inside quotes and only when a character follows it; a trailing
        // backslash is kept as it is.
        if (c == QLatin1Char('\\') && inQuotes && i + 1 < phrase.size()) {
            name += phrase.at(++i);
        } else if (c == QLatin1Char('"')) {
            // The quote marks themselves are dropped, while text outside quotes is kept as
            // written.
            inQuotes = !inQuotes;
        } else {
            name += c;
        }
    }
    // Trimming drops the space left before '<', so "Sales" <x> gives the name Sales.
    return name.trimmed();
}

MailAddress MessageAddressText::parseMailbox(const QString& text) {
    bool inQuotes = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Skipping the escaped character keeps an escaped quote from toggling inQuotes.
        if (c == QLatin1Char('\\') && inQuotes) {
            ++i;
        } else if (c == QLatin1Char('"')) {
            inQuotes = !inQuotes;
        } else if (c == QLatin1Char('<') && !inQuotes) {
            // The first '<' outside quotes starts the address. With no '>', the rest of the text
            // becomes the address.
            const qsizetype end = text.indexOf(QLatin1Char('>'), i);
            const QString address = text.mid(i + 1, end < 0 ? -1 : end - i - 1).trimmed();
            return {unquotedPhrase(text.left(i)), address};
        }
    }
    // With no unquoted '<', the whole trimmed text is the address and the name is empty.
    return {QString(), text.trimmed()};
}

QList<MailAddress> MessageAddressText::parseList(const QString& text) {
    QList<MailAddress> addresses;
    auto take = [&addresses](const QString& item) {
        // Blank pieces, such as those around a doubled or trailing comma, add nothing.
        if (!item.trimmed().isEmpty()) {
            addresses << parseMailbox(item);
        }
    };
    bool inQuotes = false;
    int angle = 0;
    int comment = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Inside a comment a backslash also escapes the next character, so an escaped ')' does not
        // close the comment.
        if (c == QLatin1Char('\\') && (inQuotes || comment > 0)) {
            ++i;
        } else if (c == QLatin1Char('"') && comment == 0) {
            inQuotes = !inQuotes;
        } else if (!inQuotes && c == QLatin1Char('(')) {
            ++comment;
        } else if (!inQuotes && c == QLatin1Char(')') && comment > 0) {
            --comment;
        } else if (!inQuotes && comment == 0 && c == QLatin1Char('<')) {
            ++angle;
        } else if (!inQuotes && comment == 0 && c == QLatin1Char('>') && angle > 0) {
            --angle;
        } else if (!inQuotes && comment == 0 && angle == 0 && c == QLatin1Char(',')) {
            // Example: "Sales, North" <x>, y splits only at the second comma, giving two pieces.
            take(text.mid(start, i - start));
            start = i + 1;
        }
    }
    // The last piece has no comma after it. An unclosed quote or bracket makes all the rest of the
    // text a single piece.
    take(text.mid(start));
    return addresses;
}
