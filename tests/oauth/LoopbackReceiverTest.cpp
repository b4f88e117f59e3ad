/*
 * Drives LoopbackReceiver over raw TCP. It must answer only a GET of the redirect with the success
 * page and emit received once with the decoded query. Other methods, other paths and oversized
 * requests must be turned away, and the receiver must stop listening after its one answer.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

#include "oauth/LoopbackReceiver.h"

namespace {

// What the receiver answers a raw request with, once it has closed the connection.
QByteArray exchange(quint16 port, const QByteArray& request) {
    // Gathers bytes until the receiver closes the socket, for at most 10 seconds; the final
    // readAll picks up anything that arrived along with the close.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_TRUE(socket.waitForConnected(5000));
    socket.write(request);
    QByteArray answer;
    const bool closed = QTest::qWaitFor(
        [&] {
            answer += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        },
        10000);
    EXPECT_TRUE(closed) << "the receiver left the connection open";
    return answer + socket.readAll();
}

}  // namespace

TEST(LoopbackReceiver, onlyTheRedirectsGetIsTakenAndAnythingElseIsShutOut) {
    LoopbackReceiver receiver;
    ASSERT_TRUE(receiver.listen());
    const QUrl redirect(receiver.redirectUri());
    EXPECT_EQ(redirect.host(), "127.0.0.1");
    const quint16 port = quint16(redirect.port());
    QSignalSpy received(&receiver, &LoopbackReceiver::received);

    // A request past the bound is not taken, whether its line ends or not.
    EXPECT_EQ(exchange(port, QByteArray(20 * 1024, 'a')), QByteArray());
    // An oversized request that is otherwise a well-formed GET with code and state must still not
    // get the success page.
    EXPECT_FALSE(
        exchange(port, "GET /?state=s&code=" + QByteArray(20 * 1024, 'c') + " HTTP/1.1\r\n\r\n")
            .startsWith("HTTP/1.1 200"));
    EXPECT_TRUE(exchange(port, "POST /?code=x HTTP/1.1\r\n\r\n")
                    .startsWith("HTTP/1.1 405 Method Not Allowed\r\n"));
    EXPECT_TRUE(exchange(port, "GET /favicon.ico HTTP/1.1\r\n\r\n")
                    .startsWith("HTTP/1.1 404 Not Found\r\n"));
    // None of the turned-away requests may emit received.
    EXPECT_EQ(received.size(), 0);

    // %2B in the code must come out as a plus sign once the query is fully decoded.
    const QByteArray page =
        exchange(port, "GET /?code=c%2B1&state=s-2 HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_TRUE(page.startsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE(page.contains("You can close this page and return to Shotwire."));
    ASSERT_EQ(received.size(), 1);
    const QUrlQuery query = received.first().at(0).value<QUrlQuery>();
    EXPECT_EQ(query.queryItemValue("code", QUrl::FullyDecoded), "c+1");
    EXPECT_EQ(query.queryItemValue("state", QUrl::FullyDecoded), "s-2");

    // One answer only: the port is closed after it.
    QTcpSocket late;
    late.connectToHost(QHostAddress::LocalHost, port);
    // Refused or left unanswered within two seconds, because the receiver stopped listening after
    // the one success.
    EXPECT_FALSE(late.waitForConnected(2000));
}
