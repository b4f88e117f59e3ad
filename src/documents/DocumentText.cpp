#include "documents/DocumentText.h"

#include <QStringDecoder>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; the five unassigned positions keep
// their control code, as Windows itself maps them.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// A byte order mark is text like any other here, so it is kept, not eaten; a sequence cut
// off at the end is an error, not something to wait for.
QStringDecoder Utf8Decoder() {
    return QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                      QStringConverter::Flag::Stateless);
}

// The byte of a character in Windows-1252, or -1 when it has none. The unassigned positions
// map to their control code both ways, so what the reader makes of them is written back.
int Windows1252Byte(char16_t unit) {
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
        return unit;
    }
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == unit) {
            return 0x80 + i;
        }
    }
    return -1;
}

}  // namespace

QByteArray DocumentText::Encode(const QString& text) {
    bool fits = false;
    const QByteArray narrow = EncodeWindows1252(text, &fits);
    // A Windows-1252 text whose bytes happen to form valid UTF-8 ("Ã©") would read back as
    // something else; only plain ASCII is both, and that reads the same either way.
    if (fits && (!IsValidUtf8(narrow) || narrow == text.toUtf8())) {
        return narrow;
    }
    return text.toUtf8();
}

QByteArray DocumentText::EncodeWindows1252(const QString& text, bool* ok) {
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    *ok = true;
    for (const QChar ch : text) {
        const int byte = Windows1252Byte(ch.unicode());
        if (byte < 0) {
            *ok = false;
            return {};
        }
        *out++ = static_cast<char>(byte);
    }
    return bytes;
}

QString DocumentText::decode(QByteArrayView bytes) {
    QStringDecoder decoder = Utf8Decoder();
    QString text = decoder.decode(bytes);
    if (!decoder.hasError()) {
        return text;
    }
    return DecodeWindows1252(bytes);
}

bool DocumentText::IsValidUtf8(QByteArrayView bytes) {
    QStringDecoder decoder = Utf8Decoder();
    const QString decoded = decoder.decode(bytes);
    Q_UNUSED(decoded);
    return !decoder.hasError();
}

QString DocumentText::DecodeWindows1252(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = QChar(byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : char16_t{byte});
    }
    return text;
}
