/*
 * Pins the document layout with bytes built by hand rather than by the writer. The layout is a
 * 32-bit little-endian picture length, the picture bytes and a record count. Each record then
 * holds five integers, a length-prefixed text, a length-prefixed font name and four integers.
 * Encode must produce exactly these bytes and Parse must read them back, while truncated input and
 * lengths that do not fit must throw DamagedDocumentError.
 */
#include <gtest/gtest.h>

#include "documents/DamagedDocumentError.h"
#include "documents/SwCodec.h"

namespace {

// Little-endian bytes built by hand, independent of the writer under test.
QByteArray Le(std::initializer_list<uint32_t> values) {
    QByteArray out;
    for (uint32_t v : values) {
        for (int shift = 0; shift < 32; shift += 8) {
            out.append(static_cast<char>((v >> shift) & 0xFF));
        }
    }
    return out;
}

// A document with a fake 3-byte picture and one record, byte for byte.
QByteArray HandMadeDocument() {
    // Picture length, three picture bytes and a count of 1 take 11 bytes, so the record starts at
    // offset 11 and the whole document is 65 bytes.
    QByteArray doc = Le({3}) + QByteArray("\xFF\xD8\xFF", 3) + Le({1});
    // Tip x, tip y, text x, text y and pen width, in that order.
    doc += Le({10, 20, 0xFFFFFFF6u /* -10 */, 40, 3});
    doc += Le({5}) + QByteArray("hi\r\n!");
    doc += Le({5}) + QByteArray("Arial");
    doc += Le({12, 0x000000FF, 0x00FF0000, 0x1FFFFFFF});
    return doc;
}

CommentRecord HandMadeRecord() {
    CommentRecord r;
    r.TipX = 10;
    r.TipY = 20;
    r.TextX = -10;
    r.TextY = 40;
    r.Style.penWidth = 3;
    r.Text = QStringLiteral("hi\r\n!");
    r.Style.fontName = QStringLiteral("Arial");
    r.Style.fontSize = 12;
    r.Style.fontColor = 0x000000FF;
    r.Style.lineColor = 0x00FF0000;
    r.Style.fontBackgroundColor = 0x1FFFFFFF;
    return r;
}

}  // namespace

TEST(SwCodec, WritesTheLayoutByteForByte) {
    const QByteArray encoded = SwCodec::Encode(QByteArray("\xFF\xD8\xFF", 3), {HandMadeRecord()});
    EXPECT_EQ(encoded, HandMadeDocument());
    // 8 bytes of picture length and count, 3 picture bytes, a 44-byte fixed part of the record
    // (nine 32-bit fields, two of them lengths), then 5 text and 5 font bytes.
    EXPECT_EQ(encoded.size(), 8 + 3 + 44 + 5 + 5);
}

TEST(SwCodec, ReadsAHandMadeDocument) {
    // Bytes after the last record are ignored rather than treated as damage.
    const QByteArray doc = HandMadeDocument() + QByteArray("trailing bytes are ignored");
    const SwCodec::Content content = SwCodec::Parse(doc);
    EXPECT_EQ(content.Jpeg.toByteArray(), QByteArray("\xFF\xD8\xFF", 3));
    ASSERT_EQ(content.Comments.size(), 1u);
    EXPECT_EQ(content.Comments[0], HandMadeRecord());
}

TEST(SwCodec, GrabStyleDocumentIsJPlusEightEndingInZero) {
    const QByteArray jpeg(1000, 'j');
    const QByteArray doc = SwCodec::Encode(jpeg, {});
    // With no comments, only the length before the picture and the zero count after it are added.
    EXPECT_EQ(doc.size(), jpeg.size() + 8);
    EXPECT_EQ(doc.right(4), Le({0}));
    EXPECT_EQ(doc.left(4), Le({1000}));
    EXPECT_TRUE(SwCodec::Parse(doc).Comments.empty());
}

TEST(SwCodec, EmptyTextStoresZeroLength) {
    CommentRecord r = HandMadeRecord();
    r.Text.clear();
    const QByteArray doc = SwCodec::Encode(QByteArray(), {r});
    EXPECT_EQ(doc.size(), 8 + 44 + 5);
    // With an empty picture, the text length sits after the 8 header bytes and the 20 bytes of the
    // five integers.
    EXPECT_EQ(doc.mid(8 + 20, 4), Le({0}));
    EXPECT_EQ(SwCodec::Parse(doc).Comments.at(0), r);
}

TEST(SwCodec, TextsRoundTripWithTheirBreaksAndAccents) {
    CommentRecord r = HandMadeRecord();
    r.Text = QStringLiteral("Caf\u00e9 wraps \r\r\nhere\r\nand \u20ac here");
    r.Style.fontName = QStringLiteral("DejaVu Sans");
    const QByteArray doc = SwCodec::Encode(QByteArray(), {r, HandMadeRecord()});
    const SwCodec::Content content = SwCodec::Parse(doc);
    ASSERT_EQ(content.Comments.size(), 2u);
    EXPECT_EQ(content.Comments[0], r);
    EXPECT_EQ(content.Comments[1], HandMadeRecord());
    // Written in Windows-1252, each character one byte, so an 8-bit reader keeps the accents.
    const QByteArray text("Caf\xE9 wraps \r\r\nhere\r\nand \x80 here");
    // In Windows-1252 the euro sign is the single byte 0x80 and é is 0xE9, so the stored length
    // equals the character count.
    EXPECT_EQ(doc.mid(8 + 20, 4 + text.size()), Le({uint32_t(text.size())}) + text);
}

TEST(SwCodec, TextBeyondWindows1252IsWrittenAsUtf8) {
    CommentRecord r = HandMadeRecord();
    r.Text = QStringLiteral("done \u2713 Caf\u00e9");
    const QByteArray doc = SwCodec::Encode(QByteArray(), {r});
    const QByteArray text("done \xE2\x9C\x93 Caf\xC3\xA9");
    // One character outside Windows-1252 makes the whole text UTF-8, so é takes two bytes here as
    // well.
    EXPECT_EQ(doc.mid(8 + 20, 4 + text.size()), Le({uint32_t(text.size())}) + text);
    EXPECT_EQ(SwCodec::Parse(doc).Comments.at(0), r);
}

TEST(SwCodec, WindowsBytesAreReadInTheirCodePage) {
    // No picture and one record, whose tip and text positions are zero and whose pen width is 1.
    QByteArray doc = Le({0, 1, 0, 0, 0, 0, 1});
    doc += Le({6}) + QByteArray("Caf\xE9 \x80", 6);  // é and the euro sign in Windows-1252
    doc += Le({5}) + QByteArray("Arial");
    doc += Le({8, 0, 0, 0});
    const SwCodec::Content content = SwCodec::Parse(doc);
    EXPECT_EQ(content.Comments.at(0).Text, QStringLiteral("Caf\u00e9 \u20ac"));
}

TEST(SwCodec, EveryTruncationIsDamaged) {
    const QByteArray doc = HandMadeDocument();
    // Every prefix shorter than the full document, the empty one included, must throw, while the
    // full document parses.
    for (qsizetype size = 0; size < doc.size(); ++size) {
        SCOPED_TRACE(size);
        EXPECT_THROW(SwCodec::Parse(QByteArrayView(doc).first(size)), DamagedDocumentError);
    }
    EXPECT_NO_THROW(SwCodec::Parse(doc));
}

TEST(SwCodec, LengthsThatDoNotFitAreDamaged) {
    struct Case {
        const char* name;
        qsizetype offset;  // of the 32-bit field to overwrite
        uint32_t value;
    };
    // The picture length is at 0 and the count at 7. The text length is at 11 + 20, after the five
    // integers, and the font name length is at 11 + 29, after the 5 text bytes. A 58-byte picture
    // ends at 62 and leaves 3 bytes for the 4-byte count. A 27-byte font name overruns the 21
    // bytes left after its length.
    const Case cases[] = {
        {"picture longer than the file", 0, 1000},
        {"picture length at the file size minus seven", 0, 65 - 7},
        {"negative picture length", 0, 0xFFFFFFFFu},
        {"most negative picture length", 0, 0x80000000u},
        {"negative comment count", 7, 0xFFFFFFFFu},
        {"count larger than the records", 7, 2},
        {"huge count", 7, 0x7FFFFFFFu},
        {"negative text length", 11 + 20, 0xFFFFFFFEu},
        {"text past the end", 11 + 20, 100},
        {"negative font name length", 11 + 29, 0x80000000u},
        {"font name past the end", 11 + 29, 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray doc = HandMadeDocument();
        ASSERT_EQ(doc.size(), 65);
        doc.replace(c.offset, 4, Le({c.value}));
        EXPECT_THROW(SwCodec::Parse(doc), DamagedDocumentError);
    }
}
