#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>

#include "mail/Base64LineFilter.h"
#include "mail/GMimeRuntime.h"
#include "mail/LineEndingFilter.h"
#include "mail/WriteBlockFilter.h"

namespace {

// Runs bytes through a filter in the pieces given, the last through its completion, as a
// GMime stream does with whatever its writer hands it.
QList<QByteArray> runFilterPieces(GMimeFilter* filter, const QByteArray& input,
                                  const QList<int>& cuts) {
    QList<QByteArray> out;
    int from = 0;
    for (int i = 0; i <= cuts.size(); ++i) {
        const int to = i < cuts.size() ? cuts[i] : int(input.size());
        QByteArray piece = input.mid(from, to - from);
        char* result = nullptr;
        size_t length = 0;
        size_t prespace = 0;
        if (i < cuts.size()) {
            g_mime_filter_filter(filter, piece.data(), size_t(piece.size()), 0, &result, &length,
                                 &prespace);
        } else {
            g_mime_filter_complete(filter, piece.data(), size_t(piece.size()), 0, &result, &length,
                                   &prespace);
        }
        out.append(QByteArray(result, qsizetype(length)));
        from = to;
    }
    return out;
}

QByteArray runFilter(GMimeFilter* filter, const QByteArray& input, const QList<int>& cuts) {
    return runFilterPieces(filter, input, cuts).join();
}

QByteArray wrappedBase64(const QByteArray& data) {
    const QByteArray flat = data.toBase64();
    QByteArray lines;
    for (qsizetype i = 0; i < flat.size(); i += 76) {
        lines += flat.mid(i, 76) + '\n';
    }
    return lines;
}

class WireFilters : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { GMimeRuntime::ensureStarted(); }
};

}  // namespace

// Qt's encoder, wrapped at 76, is the reference; the lengths sit on either side of a line's
// 57 input bytes and of the three bytes of a group, and the pieces cut across both.
TEST_F(WireFilters, base64LinesMatchAnIndependentEncoderHoweverTheInputIsCut) {
    const struct {
        int size;
        QList<int> cuts;
    } cases[] = {
        {0, {}},         {1, {}},      {2, {1}},       {3, {}},
        {56, {55}},      {57, {}},     {58, {57}},     {59, {1, 2, 3}},
        {114, {56, 58}}, {171, {170}}, {4096, {4000}}, {100000, {1, 57, 4097, 65536}},
    };
    for (const auto& c : cases) {
        QByteArray data(c.size, '\0');
        QRandomGenerator random(quint32(c.size) + 7);
        for (char& byte : data) {
            byte = char(random.bounded(256));
        }
        GMimeFilter* filter = Base64LineFilter::create();
        EXPECT_EQ(runFilter(filter, data, c.cuts), wrappedBase64(data)) << "size " << c.size;
        // A reset filter starts afresh: nothing held over from the first run.
        g_mime_filter_reset(filter);
        EXPECT_EQ(runFilter(filter, data, {}), wrappedBase64(data)) << "size " << c.size;
        g_object_unref(filter);
    }
}

// Every cut of a text whose line ends and dots fall on the piece boundaries gives the same
// bytes, written out here by hand.
TEST_F(WireFilters, lineEndsAndStuffedDotsSurviveEveryCut) {
    const QByteArray input = ".top\nplain\r\n.\n\n..two\rmid\r\r\nend";
    const struct {
        LineEndingFilter::Dots dots;
        QByteArray expected;
    } cases[] = {
        {LineEndingFilter::Dots::Kept, ".top\r\nplain\r\n.\r\n\r\n..two\rmid\r\r\nend"},
        {LineEndingFilter::Dots::Stuffed, "..top\r\nplain\r\n..\r\n\r\n...two\rmid\r\r\nend"},
    };
    for (const auto& c : cases) {
        for (int cut = 0; cut <= input.size(); ++cut) {
            GMimeFilter* filter = LineEndingFilter::create(c.dots);
            EXPECT_EQ(runFilter(filter, input, {cut}), c.expected) << "cut at " << cut;
            g_object_unref(filter);
        }
    }
}

// Bytes come out as they went in, but only in blocks of the size asked for, and the rest at
// completion: a writer's small pieces reach the pipe a block at a time.
TEST_F(WireFilters, writeBlocksGatherSmallPiecesAndLoseNothing) {
    QByteArray input;
    for (int i = 0; i < 1000; ++i) {
        input += QByteArray::number(i) + ' ';
    }
    QList<int> cuts;
    for (int at = 7; at < input.size(); at += 7) {
        cuts << at;
    }
    GMimeFilter* filter = WriteBlockFilter::create(1000);
    const QList<QByteArray> pieces = runFilterPieces(filter, input, cuts);
    g_object_unref(filter);
    EXPECT_EQ(pieces.join(), input);
    int blocks = 0;
    for (int i = 0; i + 1 < pieces.size(); ++i) {
        if (!pieces[i].isEmpty()) {
            ++blocks;
            EXPECT_GE(pieces[i].size(), 1000) << "piece " << i;
            EXPECT_LT(pieces[i].size(), 1007) << "piece " << i;
        }
    }
    EXPECT_EQ(blocks, int(input.size() / 1000));
}
