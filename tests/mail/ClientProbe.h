#pragma once

#include <QEventLoop>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "mail/SmtpClient.h"

// Records what an SmtpClient reports and waits for its ends.
class ClientProbe {
  public:
    explicit ClientProbe(SmtpClient* client);

    // Waits for a finished() not waited for yet (it may have come already) and gives its
    // success; errorText holds its text.
    bool waitFinished(int milliseconds = 20000);
    bool waitDisconnected(int milliseconds = 20000);

    QStringList statuses;
    QList<std::pair<qint64, qint64>> work;
    int workBegins = 0;
    int workEnds = 0;
    int finishes = 0;
    int disconnects = 0;
    bool lastSuccess = false;
    QString errorText;

  private:
    bool waitFor(const int& counter, int& consumed, int milliseconds);
    void wake();

    int m_finishesSeen = 0;
    int m_disconnectsSeen = 0;
    QEventLoop* m_loop = nullptr;
    std::function<bool()> m_quitWhen;
};
