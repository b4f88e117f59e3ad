#include "ClientProbe.h"

#include <QTest>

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
    });
    QObject::connect(client, &SmtpClient::disconnected, [this] { ++disconnects; });
}

bool ClientProbe::waitFinished(int milliseconds) {
    const int before = finishes;
    (void)QTest::qWaitFor([&] { return finishes > before; }, milliseconds);
    return finishes > before && lastSuccess;
}

bool ClientProbe::waitDisconnected(int milliseconds) {
    const int before = disconnects;
    return QTest::qWaitFor([&] { return disconnects > before; }, milliseconds);
}
