/*
 * Tests the message that a new start of the program sends to the copy already running.
 * InstanceMessage parses a QStringList in QDataStream encoding fed in any pieces, reports
 * Incomplete, Complete or Invalid, and refuses anything beyond kMaxBytes. SingleInstance listens
 * on a local socket, drops clients whose bytes InstanceMessage refuses, emits argumentsReceived
 * for a good request and answers it. forwardToRunning is the sending side.
 */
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
    // With Qt's default encoding the block is a big-endian 32-bit count, then each string as a
    // 32-bit byte length followed by UTF-16 data, with 0xFFFFFFFF marking a null string.
    QByteArray block;
    QDataStream out(&block, QIODevice::WriteOnly);
    out << arguments;
    return block;
}

// Big-endian, matching QDataStream's default byte order, so these values can be spliced into
// hand-made requests.
QByteArray be32(quint32 value) {
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

}  // namespace

TEST(InstanceMessage, ReadsARequestInAnyPieces) {
    // A null string, an empty string and non-ASCII text check that null and empty stay distinct
    // and that UTF-16 survives the trip.
    const QStringList arguments{"--grab=window", QString(), "", "é✓"};
    const QByteArray bytes = streamed(arguments);
    // Pieces of 1, 3 and 7 bytes split the count and the lengths across feeds; the last size feeds
    // everything at once.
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
    // Each case must be refused on the bytes fed so far: an oversized length or count is refused
    // before its data arrives, an odd byte count cannot be UTF-16, and a single byte past a
    // complete request is refused.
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
    // The largest allowed string: the 4-byte count and the 4-byte length bring the total to
    // exactly kMaxBytes.
    const quint32 length = InstanceMessage::kMaxBytes - 8;
    EXPECT_EQ(longest.feed(be32(1) + be32(length)), State::Incomplete);
    EXPECT_EQ(longest.feed(QByteArray(length - 2, 'a')), State::Incomplete);
    // room counts the bytes still accepted: after the 8 header bytes and length-2 string bytes, 2
    // remain.
    EXPECT_EQ(longest.room(), 2);
    EXPECT_EQ(longest.feed(QByteArray("ab")), State::Complete);
    // The string holds length/2 characters because each UTF-16 unit takes two bytes.
    EXPECT_EQ(longest.arguments().first().size(), length / 2);
    // Once the message is complete, any further byte makes it Invalid.
    EXPECT_EQ(longest.feed(QByteArray("c")), State::Invalid);
}

TEST(SingleInstance, BadClientsAreDroppedAndARealRequestStillGetsThrough) {
    TempDir dir;
    SingleInstance server(dir.file("instance.sock"));
    ASSERT_TRUE(server.listen());
    // Connections are handled only once acceptRequests has been called after listen.
    server.acceptRequests();
    QSignalSpy received(&server, &SingleInstance::argumentsReceived);

    // The order in which clients are let go tells "at once" from "at the deadline" without a
    // clock: only the silent client may wait out the deadline, and the real request must come
    // through while it still holds its connection.
    QStringList order;
    QObject::connect(&server, &SingleInstance::argumentsReceived, [&] { order << "request"; });
    QLocalSocket huge;
    QLocalSocket endless;
    QLocalSocket garbage;
    QLocalSocket silent;
    const std::pair<QLocalSocket*, QString> named[] = {
        {&huge, "huge"}, {&endless, "endless"}, {&garbage, "garbage"}, {&silent, "silent"}};
    // The disconnect handlers record, by name, the moment the server drops each client.
    for (const auto& [s, name] : named) {
        QObject::connect(s, &QLocalSocket::disconnected, [&order, name = name] { order << name; });
        s->connectToServer(dir.file("instance.sock"));
        ASSERT_TRUE(s->waitForConnected(30000));
    }
    // huge announces a string of nearly 4 GB, endless sends 64 KiB of unbroken text, and garbage
    // repeats a fixed 8-byte pattern; each is refused from its first bytes.
    huge.write(be32(1) + be32(0xFFFFFFF0u) + QByteArray(4096, 'x'));
    endless.write(QByteArray(64 * 1024, 'a'));
    garbage.write(QByteArray("\x7f\x45\x4c\x46\x02\x01\x01\x00", 8).repeated(100));
    for (QLocalSocket* s : {&huge, &endless, &garbage}) {
        s->flush();
    }
    // The three refused clients must be dropped while silent still waits, so exactly three names
    // arrive first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() == 3; }, 30000))
        << order.join(' ').toStdString();
    EXPECT_EQ(received.count(), 0) << "nothing a refused client sent reaches the program";

    QLocalSocket real;
    real.connectToServer(dir.file("instance.sock"));
    ASSERT_TRUE(real.waitForConnected(30000));
    real.write(streamed({"--grab"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() == 5; }, 30000))
        << order.join(' ').toStdString();
    // The request is handled before silent is dropped, so the server kept serving while a silent
    // client held its connection.
    EXPECT_EQ(order.mid(3), (QStringList{"request", "silent"}));
    QStringList refused = order.mid(0, 3);
    refused.sort();
    EXPECT_EQ(refused, (QStringList{"endless", "garbage", "huge"}));
    EXPECT_EQ(received.first().first().toStringList(), QStringList{"--grab"});
    EXPECT_TRUE(real.bytesAvailable() > 0 || real.waitForReadyRead(30000));
    // The running copy answers an accepted request with the single byte 1.
    EXPECT_EQ(real.readAll(), QByteArray("1"));
}

TEST(SingleInstance, AStartHandsItsArgumentsToTheRunningCopyOrLearnsThereIsNone) {
    TempDir dir;
    SingleInstance start(dir.file("instance.sock"));
    // With nothing listening, forwarding reports failure.
    EXPECT_FALSE(start.forwardToRunning({"--show"}, 200)) << "no copy listens yet";

    SingleInstance running(dir.file("instance.sock"));
    ASSERT_TRUE(running.listen());
    running.acceptRequests();
    QSignalSpy received(&running, &SingleInstance::argumentsReceived);
    // One thread plays both parts: the request sits in the socket's buffer until the running
    // copy's loop reads it, so the start's wait for the answer runs out and it still succeeds.
    const QStringList arguments{"--grab=window", "Bild über alles ✓.sw", ""};
    EXPECT_TRUE(start.forwardToRunning(arguments, 50));
    ASSERT_TRUE(received.wait(30000));
    EXPECT_EQ(received.first().first().toStringList(), arguments);
}
