#pragma once

#include <QObject>
#include <QString>

#include <memory>

#include "mail/MailMessage.h"

class QSocketNotifier;
class QThread;
class MimeWriter;

// The DATA bytes of one message, produced by MimeWriter on a worker thread into a pipe and read
// here without blocking, so that the event loop never waits for the encoder and only a pipe's
// worth of the message is in memory at once. Destroying the stream stops the worker.
class MessageStream : public QObject {
    Q_OBJECT
  public:
    explicit MessageStream(QObject* parent = nullptr);
    ~MessageStream() override;

    // Opens the attachments and starts encoding; false with errorText() naming a missing file.
    bool start(const MailMessage& message);
    // Up to max bytes now; 0 when none are ready yet (readyRead follows) or at the end.
    qint64 read(char* data, qint64 max);
    // Every byte has been read and the encoder has stopped; check failed() then.
    bool atEnd() const { return m_endOfPipe && m_workerDone; }
    bool failed() const;
    QString errorText() const;

    int attachmentCount() const;
    qint64 attachmentSize(int index) const;
    // The attachment being encoded (-1 before the first) and the bytes of it encoded so far.
    int currentAttachment() const;
    qint64 encodedBytes() const;

  signals:
    void readyRead();

  private:
    void onWorkerDone();
    void stop();

    std::shared_ptr<MimeWriter> m_writer;
    QThread* m_worker = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    int m_readFd = -1;
    bool m_endOfPipe = false;
    bool m_workerDone = false;
    bool m_ok = true;
    QString m_error;
};
