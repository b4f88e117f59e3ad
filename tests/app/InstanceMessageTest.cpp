#include <gtest/gtest.h>
#include <QDataStream>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

#include "app/InstanceMessage.h"
#include "app/SingleInstance.h"
#include "common/TempDir.h"

namespace {

using State = InstanceMessage::State;

// The request exactly as a QDataStream of Qt writes it, built here independently.
QByteArray streamed(const QStringList& arguments) {
    QByteArray block;
    QDataStream out(&block, QIODevice::WriteOnly);
    out << arguments;
    return block;
}

QByteArray be32(quint32 value) {
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

}  // namespace

TEST(InstanceMessage, ReadsARequestInAnyPieces) {
    const QStringList arguments{"--grab=window", QString(), "", "é✓"};
    const QByteArray bytes = streamed(arguments);
    for (int piece : {1, 3, 7, static_cast<int>(bytes.size())}) {
        InstanceMessage message;
        State state = State::Incomplete;
        for (qsizetype at = 0; at < bytes.size(); at += piece) {
            ASSERT_EQ(state, State::Incomplete) << "complete too early, piece " << piece;
            state = message.feed(bytes.mid(at, piece));
        }
        ASSERT_EQ(state, State::Complete) << "piece " << piece;
        EXPECT_EQ(message.arguments(), arguments);
        EXPECT_TRUE(message.arguments()[1].isNull());
    }
}

TEST(InstanceMessage, RefusesWhatNoLaterStartSends) {
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"a 4 GB string", be32(1) + be32(0xFFFFFFF0u)},
        {"a string longer than the limit", be32(1) + be32(InstanceMessage::kMaxBytes)},
        {"a million arguments", be32(1000000)},
        {"an odd byte count", be32(1) + be32(3) + QByteArray("abc")},
        {"bytes after the request", streamed({"--grab"}) + "x"},
        {"a never-ending line", QByteArray(InstanceMessage::kMaxBytes + 1, 'a')},
        {"binary garbage", QByteArray("\xff\xfe\x00\x01garbage\x00\x00", 13)},
    };
    for (const Case& c : cases) {
        InstanceMessage message;
        EXPECT_EQ(message.feed(c.bytes), State::Invalid) << c.what;
    }
    // The longest string allowed waits for its last byte and no more.
    InstanceMessage longest;
    const quint32 length = InstanceMessage::kMaxBytes - 8;
    EXPECT_EQ(longest.feed(be32(1) + be32(length)), State::Incomplete);
    EXPECT_EQ(longest.feed(QByteArray(length - 2, 'a')), State::Incomplete);
    EXPECT_EQ(longest.room(), 2);
    EXPECT_EQ(longest.feed(QByteArray("ab")), State::Complete);
    EXPECT_EQ(longest.arguments().first().size(), length / 2);
    EXPECT_EQ(longest.feed(QByteArray("c")), State::Invalid);
}

TEST(SingleInstance, BadClientsAreDroppedAndARealRequestStillGetsThrough) {
    TempDir dir;
    SingleInstance server(dir.file("instance.sock"));
    ASSERT_TRUE(server.listen());
    QSignalSpy received(&server, &SingleInstance::argumentsReceived);

    QLocalSocket huge;
    QLocalSocket endless;
    QLocalSocket garbage;
    QLocalSocket silent;
    for (QLocalSocket* s : {&huge, &endless, &garbage, &silent}) {
        s->connectToServer(dir.file("instance.sock"));
        ASSERT_TRUE(s->waitForConnected(1000));
    }
    huge.write(be32(1) + be32(0xFFFFFFF0u) + QByteArray(4096, 'x'));
    endless.write(QByteArray(64 * 1024, 'a'));
    garbage.write(QByteArray("\x7f\x45\x4c\x46\x02\x01\x01\x00", 8).repeated(100));
    for (QLocalSocket* s : {&huge, &endless, &garbage}) {
        s->flush();
    }
    // Each refused client is cut off at once; nothing they sent reaches the program.
    for (QLocalSocket* s : {&huge, &endless, &garbage}) {
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return s->state() == QLocalSocket::UnconnectedState; }, 1000));
    }
    EXPECT_EQ(received.count(), 0);

    // The real request comes through while the silent client still holds its connection.
    QLocalSocket real;
    real.connectToServer(dir.file("instance.sock"));
    ASSERT_TRUE(real.waitForConnected(1000));
    real.write(streamed({"--grab"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == 1; }, 1000));
    EXPECT_EQ(received.first().first().toStringList(), QStringList{"--grab"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return real.bytesAvailable() > 0; }, 1000));
    EXPECT_EQ(real.readAll(), QByteArray("1"));

    // A client that says nothing is let go after the deadline.
    EXPECT_TRUE(QTest::qWaitFor([&] { return silent.state() == QLocalSocket::UnconnectedState; },
                                SingleInstance::kDeadlineMs + 1000));
}
