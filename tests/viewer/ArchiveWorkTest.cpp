/*
 * Tests how archives are screened before their pictures are shown. ZipSpans::dropOverlapping is
 * checked on bare entries, ZipInMemory on where each entry's span starts and ends, and the whole
 * message view (through ViewerFixture) on archives written with HandZip. Those archives have 2000
 * records sharing one local entry, many fillers that use up the inflating budget, or only sound
 * entries. The prompts each case raises are compared as a whole list of texts, and a 20 second
 * bound shows the costly inflating never happened.
 */
#include <QElapsedTimer>

#include "HandZip.h"
#include "ViewerFixture.h"
#include "viewer/TfrmEditMessage.h"
#include "viewer/ZipInMemory.h"
#include "viewer/ZipSpans.h"

namespace {

// Sizes of the deflated fillers are given in whole mebibytes through this constant.
constexpr qint64 kMiB = 1024 * 1024;

// Starts like a JPEG, so only inflating all of it shows that it is none.
QByteArray JpegStartThenZeros(qint64 size) {
    // The zeros deflate to a tiny fraction of their size, which lets a small archive declare many
    // megabytes.
    QByteArray bytes(size, '\0');
    // FF D8 is the JPEG start-of-image marker and the FF after it opens the next marker, so a look
    // at the first bytes alone takes it for a picture.
    bytes[0] = '\xFF';
    bytes[1] = '\xD8';
    bytes[2] = '\xFF';
    return bytes;
}

// Collects the text of every prompt in the order asked, so a test compares the whole sequence of
// notes and sees any extra one.
QStringList Texts(const ScriptedPrompts& prompts) {
    QStringList texts;
    for (const ScriptedPrompts::Asked& asked : prompts.asked()) {
        texts << asked.message.text;
    }
    return texts;
}

// Builds a located entry with only its name and a span; every other field keeps Entry's defaults.
ZipInMemory::Entry Span(quint64 start, quint64 end, const QString& name) {
    ZipInMemory::Entry entry;
    entry.name = name;
    entry.located = true;
    entry.spanStart = start;
    entry.spanEnd = end;
    return entry;
}

QStringList Names(const QList<ZipInMemory::Entry>& entries) {
    QStringList names;
    for (const ZipInMemory::Entry& entry : entries) {
        names << entry.name;
    }
    return names;
}

}  // namespace

// Spans are half-open: a = [0,100) and b = [100,250) touch but do not overlap, so both stay.
// Overlapping entries all go, not just the later one, and the rest keep their order.
TEST(ZipSpans, EntriesThatShareBytesAreRefusedAndTheRestKept) {
    struct Case {
        const char* what;
        QList<ZipInMemory::Entry> entries;
        QStringList kept;
    };
    // Named but never marked located and given no span, so it takes no part in the overlap check.
    ZipInMemory::Entry unlocated;
    unlocated.name = QStringLiteral("u");
    // In the chain case a overlaps b and b overlaps c, so all three go even though a and c never
    // meet. c ends at 400 where d starts, so d stays.
    const Case cases[] = {
        {"side by side",
         {Span(0, 100, "a"), Span(100, 250, "b"), Span(250, 300, "c")},
         {"a", "b", "c"}},
        {"directory out of order", {Span(100, 250, "b"), Span(0, 100, "a")}, {"b", "a"}},
        {"two records, one local header",
         {Span(0, 100, "a"), Span(100, 200, "b"), Span(0, 100, "c")},
         {"b"}},
        {"data runs into the next header", {Span(0, 101, "a"), Span(100, 200, "b")}, {}},
        {"one inside another", {Span(0, 500, "a"), Span(10, 20, "b"), Span(600, 700, "c")}, {"c"}},
        {"a chain: the first meets only the second",
         {Span(0, 150, "a"), Span(100, 300, "b"), Span(250, 400, "c"), Span(400, 410, "d")},
         {"d"}},
        {"an unlocated entry is left to fail when read",
         {Span(0, 100, "a"), unlocated, Span(0, 100, "b")},
         {"u"}},
    };
    for (const Case& c : cases) {
        QList<ZipInMemory::Entry> entries = c.entries;
        // Works in place on the copy and returns how many entries it removed.
        const qsizetype removed = ZipSpans::dropOverlapping(entries);
        EXPECT_EQ(Names(entries), c.kept) << c.what;
        // Three entries with "b" kept gives 3 - 1 = 2 removed.
        EXPECT_EQ(removed, c.entries.size() - c.kept.size()) << c.what;
    }
}

TEST_F(ViewerFixture, EntrySpansRunFromLocalHeaderToTheEndOfTheData) {
    const QByteArray zip = zipOf({{QStringLiteral("first.jpg"), jpeg(30, 20, 1)},
                                  {QStringLiteral("second.jpg"), jpeg(20, 30, 2)}});
    // The search starts at 4 to pass the first entry's signature at offset 0, so it finds the
    // second local header.
    const qsizetype second = zip.indexOf(QByteArray("PK\x03\x04", 4), 4);
    // The first central directory record marks the end of the last entry's data.
    const qsizetype directory = zip.indexOf(QByteArray("PK\x01\x02", 4));
    ZipInMemory archive(zip);
    const QList<ZipInMemory::Entry> entries = archive.entries();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_TRUE(entries[0].located && entries[1].located);
    EXPECT_EQ(entries[0].spanStart, 0u);
    EXPECT_EQ(entries[0].spanEnd, static_cast<quint64>(second));
    EXPECT_EQ(entries[1].spanStart, static_cast<quint64>(second));
    EXPECT_EQ(entries[1].spanEnd, static_cast<quint64>(directory));
}

// 177 KB naming one local entry of 64 MiB - 1 bytes 2000 times: read record by record it is
// 128 GiB of inflating.
TEST_F(ViewerFixture, RecordsSharingOneLocalEntryAreRefusedWithANote) {
    // About 64 MiB of zeros after the JPEG start deflate small enough that 2000 records still fit
    // under 200 KB.
    const HandZip::Content content = HandZip::deflate(JpegStartThenZeros(64 * kMiB - 1));
    HandZip hand;
    // The names keep the local header's length, the one thing about a name minizip compares.
    const quint32 offset = hand.addLocal("bxxxx.jpg", content);
    for (int i = 0; i < 2000; ++i) {
        // Zero-padded to four digits, b0000.jpg to b1999.jpg, each nine characters like
        // "bxxxx.jpg".
        hand.addRecord(QStringLiteral("b%1.jpg").arg(i, 4, 10, QLatin1Char('0')).toLatin1(),
                       content, offset);
    }
    const QByteArray zip = hand.finish();
    // Keeps the attachment small, so the cost it is meant to show lies only in inflating.
    ASSERT_LT(zip.size(), 200 * 1024);
    const QByteArray good = jpeg(30, 20, 1);
    const qint64 id = storeMessage({{QStringLiteral("before.jpg"), good},
                                    {QStringLiteral("bomb.zip"), zip},
                                    {QStringLiteral("after.jpg"), good}});
    // One Ok for the single note the shared entries raise.
    prompts.answer(Prompts::Button::Ok);
    QElapsedTimer clock;
    clock.start();
    auto view = openView(id);
    // Inflating all 2000 records would take far longer than 20 seconds, so passing shows the
    // records were refused before being read.
    EXPECT_LT(clock.elapsed(), 20000);
    // The refusal drops only the archive; the pictures on either side of it are still shown.
    EXPECT_EQ(view->ImageNames,
              (QStringList{QStringLiteral("before.jpg"), QStringLiteral("after.jpg")}));
    EXPECT_EQ(Texts(prompts),
              QStringList(QStringLiteral("The archive \"bomb.zip\" has entries that share their "
                                         "data; they are not shown.")));
}

// 80 entries of 4 MiB each, every one its own: 320 MiB to inflate for no picture at all.
TEST_F(ViewerFixture, InflatingStopsWithANoteOnceTheMessageBudgetIsSpent) {
    // 80 fillers of 4 MiB each make 320 MiB, more than the 256 MB the note names. None of them is
    // a picture, because only inflating shows they are zeros.
    const HandZip::Content filler = HandZip::deflate(JpegStartThenZeros(4 * kMiB));
    const QByteArray picture = jpeg(30, 20, 3);
    const HandZip::Content real = HandZip::deflate(picture);
    HandZip hand;
    // real.jpg is first among both the local entries and the records, so it is inflated before the
    // budget runs out.
    hand.addRecord("real.jpg", real, hand.addLocal("real.jpg", real));
    for (int i = 0; i < 80; ++i) {
        const QByteArray name = QStringLiteral("filler%1.jpg").arg(i).toLatin1();
        // Each filler has its own local entry, so the overlap check keeps them all and only the
        // budget stops them.
        hand.addRecord(name, filler, hand.addLocal(name, filler));
    }
    const qint64 id = storeMessage({{QStringLiteral("many.zip"), hand.finish()}});
    prompts.answer(Prompts::Button::Ok);
    QElapsedTimer clock;
    clock.start();
    auto view = openView(id);
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_EQ(view->ImageNames, QStringList(QStringLiteral("real.jpg")));
    EXPECT_EQ(Texts(prompts), QStringList(QStringLiteral(
                                  "Unpacking the archives of this message stopped after 256 MB; "
                                  "the pictures after that are not shown.")));
}

// Holds the other two tests apart: HandZip's own layout is accepted when no entries share data, so
// the refusals above come from the sharing and the budget.
TEST_F(ViewerFixture, HandBuiltArchiveOfSoundEntriesShowsEveryPicture) {
    HandZip hand;
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        // Widths 20, 21 and 22 with different seeds give three distinct pictures.
        const HandZip::Content content = HandZip::deflate(jpeg(20 + i, 20, i));
        const QByteArray name = QStringLiteral("p%1.jpg").arg(i).toLatin1();
        hand.addRecord(name, content, hand.addLocal(name, content));
        names << QString::fromLatin1(name);
    }
    const qint64 id = storeMessage({{QStringLiteral("sound.zip"), hand.finish()}});
    auto view = openView(id);
    EXPECT_EQ(view->ImageNames, names);
    EXPECT_TRUE(prompts.asked().empty());
}
