/*
 * Connects to six SmtpClient signals, storing their counts and values, and lets a test block until
 * a finished() or disconnected() it has not waited for yet. waitFor runs a local QEventLoop that
 * ends when wake() sees the counter rise or when a single-shot timer fires. The consumed counters
 * let a signal that came before the wait still satisfy it once.
 */
#include "ClientProbe.h"

#include <QEventLoop>
#include <QTimer>

ClientProbe::ClientProbe(SmtpClient* client) {
    QObject::connect(client, &SmtpClient::status, [this](const QString& s) { statuses << s; });
    QObject::connect(client, &SmtpClient::workBegin, [this] { ++workBegins; });
    QObject::connect(client, &SmtpClient::work, [this](qint64 done, qint64 total) {
        work.append({done, total});
    });
    QObject::connect(client, &SmtpClient::workEnd, [this] { ++workEnds; });
    QObject::connect(client, &SmtpClient::finished, [this](bool success, const QString& text) {
        ++finishes;
        lastSuccess = success;
        errorText = text;
        wake();
    });
    QObject::connect(client, &SmtpClient::disconnected, [this] {
        ++disconnects;
        wake();
    });
}

// A plain event loop: QTest::qWaitFor sleeps between rounds and would slow the transfer.
bool ClientProbe::waitFor(const int& counter, int& consumed, int milliseconds) {
    const int before = consumed;
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    m_loop = &loop;
    m_quitWhen = [&] { return counter > before; };
    if (counter <= before)
        loop.exec();
    m_loop = nullptr;
    // Marks every signal counted so far as consumed, so two finishes during one wait satisfy only
    // that wait and not the next.
    consumed = counter;
    return counter > before;
}

void ClientProbe::wake() {
    if (m_loop != nullptr && m_quitWhen())
        m_loop->quit();
}

bool ClientProbe::waitFinished(int milliseconds) {
    return waitFor(finishes, m_finishesSeen, milliseconds) && lastSuccess;
}

bool ClientProbe::waitDisconnected(int milliseconds) {
    return waitFor(disconnects, m_disconnectsSeen, milliseconds);
}
