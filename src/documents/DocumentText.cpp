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

}  // namespace

QByteArray DocumentText::Encode(const QString& text) {
    return text.toUtf8();
}

QString DocumentText::Decode(QByteArrayView bytes) {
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
