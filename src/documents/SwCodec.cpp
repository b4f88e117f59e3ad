/*
 * Converts a .sw document between bytes and its JPEG plus comment records. All integers are 32-bit
 * little-endian. Encode writes the JPEG length and bytes, then the output of Records. LengthField
 * and Records can also be used separately to surround JPEG bytes held elsewhere. Parse reads the
 * same order back through FieldReader, which checks every field against the remaining bytes before
 * taking it. The returned JPEG view points into the parsed bytes.
 */
#include "documents/SwCodec.h"

#include "documents/DamagedDocumentError.h"
#include "documents/DocumentText.h"

namespace {

// The lowest byte comes first, so 0x01020304 is written as 04 03 02 01.
void AppendInt(QByteArray& out, uint32_t value) {
    const char bytes[4] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                           static_cast<char>((value >> 16) & 0xFF),
                           static_cast<char>((value >> 24) & 0xFF)};
    out.append(bytes, 4);
}

// A string is its byte count followed by its bytes, with no terminator.
void AppendString(QByteArray& out, const QByteArray& text) {
    AppendInt(out, static_cast<uint32_t>(text.size()));
    out.append(text);
}

// Reads fields front to back and refuses to step past the end of the data.
class FieldReader {
  public:
    explicit FieldReader(QByteArrayView bytes) : m_bytes(bytes) {}

    // m_pos never passes the end of the data, because every read goes through Need first, so this
    // is never negative.
    qsizetype Remaining() const { return m_bytes.size() - m_pos; }

    uint32_t Word(const char* what) {
        Need(4, what);
        const auto* p = reinterpret_cast<const unsigned char*>(m_bytes.data() + m_pos);
        m_pos += 4;
        return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
               (uint32_t{p[3]} << 24);
    }

    // The same four bytes reinterpreted as a signed value, so a value of 0xFFFFFFFF reads as -1.
    int32_t Int(const char* what) { return static_cast<int32_t>(Word(what)); }

    // A length field followed by that many bytes.
    QByteArrayView Counted(const char* what) {
        // A length read as negative is refused before Need sees it. Read unsigned, such a length
        // would look huge instead.
        const int32_t length = Int(what);
        if (length < 0) {
            throw DamagedDocumentError(QStringLiteral("negative %1").arg(QLatin1String(what)));
        }
        Need(length, what);
        const QByteArrayView part = m_bytes.sliced(m_pos, length);
        m_pos += length;
        return part;
    }

  private:
    void Need(qsizetype count, const char* what) const {
        if (count > Remaining()) {
            throw DamagedDocumentError(
                QStringLiteral("%1 runs past the end of the data").arg(QLatin1String(what)));
        }
    }

    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
};

// The field order must match the one Records writes. A mismatch does not fail here but shifts
// every later field.
CommentRecord ReadRecord(FieldReader& reader) {
    CommentRecord record;
    record.TipX = reader.Int("tip x");
    record.TipY = reader.Int("tip y");
    record.TextX = reader.Int("text x");
    record.TextY = reader.Int("text y");
    record.Style.penWidth = reader.Int("pen width");
    record.Text = DocumentText::decode(reader.Counted("comment text"));
    record.Style.fontName = DocumentText::decode(reader.Counted("font name"));
    record.Style.fontSize = reader.Int("font size");
    record.Style.fontColor = reader.Word("font colour");
    record.Style.lineColor = reader.Word("line colour");
    record.Style.fontBackgroundColor = reader.Word("background colour");
    return record;
}

}  // namespace

QByteArray SwCodec::Encode(QByteArrayView jpeg, const std::vector<CommentRecord>& comments) {
    // With an empty JPEG view this gives a four-byte zero length followed by the records.
    const QByteArray records = Records(comments);
    QByteArray out;
    out.reserve(4 + jpeg.size() + records.size());
    AppendInt(out, static_cast<uint32_t>(jpeg.size()));
    out.append(jpeg.data(), jpeg.size());
    out.append(records);
    return out;
}

QByteArray SwCodec::LengthField(qsizetype jpegSize) {
    QByteArray out;
    AppendInt(out, static_cast<uint32_t>(jpegSize));
    return out;
}

QByteArray SwCodec::Records(const std::vector<CommentRecord>& comments) {
    std::vector<std::pair<QByteArray, QByteArray>> strings;
    strings.reserve(comments.size());
    // The reserve total starts with the four-byte count, then adds each record's fixed part and
    // its two encoded strings. Encoding the strings once here saves encoding them again in the
    // write loop.
    qsizetype total = 4;
    for (const CommentRecord& c : comments) {
        strings.emplace_back(DocumentText::Encode(c.Text), DocumentText::Encode(c.Style.fontName));
        total += kRecordFixedSize + strings.back().first.size() + strings.back().second.size();
    }
    QByteArray out;
    out.reserve(total);
    AppendInt(out, static_cast<uint32_t>(comments.size()));
    for (std::size_t i = 0; i < comments.size(); ++i) {
        const CommentRecord& c = comments[i];
        // The fixed part is these five ints, the two length fields and the four closing ints: 11 ×
        // 4 = 44 bytes, matching kRecordFixedSize.
        for (const int32_t value : {c.TipX, c.TipY, c.TextX, c.TextY, c.Style.penWidth}) {
            AppendInt(out, static_cast<uint32_t>(value));
        }
        AppendString(out, strings[i].first);
        AppendString(out, strings[i].second);
        AppendInt(out, static_cast<uint32_t>(c.Style.fontSize));
        AppendInt(out, c.Style.fontColor);
        AppendInt(out, c.Style.lineColor);
        AppendInt(out, c.Style.fontBackgroundColor);
    }
    return out;
}

SwCodec::Content SwCodec::Parse(QByteArrayView bytes) {
    FieldReader reader(bytes);
    Content content;
    content.Jpeg = reader.Counted("picture");
    const int32_t count = reader.Int("comment count");
    if (count < 0) {
        throw DamagedDocumentError(QStringLiteral("negative comment count"));
    }
    // Each record takes at least its fixed part, so a count the data cannot hold is caught
    // before anything is reserved for it.
    if (count > reader.Remaining() / kRecordFixedSize) {
        throw DamagedDocumentError(QStringLiteral("comment count runs past the end of the data"));
    }
    content.Comments.reserve(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        content.Comments.push_back(ReadRecord(reader));
    }
    return content;
}
