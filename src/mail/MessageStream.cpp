#include "mail/MessageStream.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QThread>

#include <atomic>

#include "mail/MimeWriter.h"

namespace {

// A larger pipe lets the encoder run further ahead of the socket between wake-ups.
constexpr int kPipeBytes = 1 << 20;

// The reader may close its end at any time (Cancel); the worker must then see EPIPE from write
// rather than a SIGPIPE that ends the process. Blocking it for this thread alone leaves the
// rest of the program untouched; a pending thread-directed signal is dropped when it exits.
void blockBrokenPipeSignal() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

}  // namespace

MessageStream::MessageStream(QObject* parent) : QObject(parent) {}

MessageStream::~MessageStream() {
    stop();
}

void MessageStream::stop() {
    delete m_notifier;
    m_notifier = nullptr;
    if (m_readFd >= 0)
        ::close(m_readFd);  // the worker's next write fails, and it ends
    m_readFd = -1;
    if (m_worker != nullptr) {
        m_worker->wait();
        delete m_worker;
        m_worker = nullptr;
    }
}

bool MessageStream::start(const MailMessage& message) {
    m_writer = std::make_shared<MimeWriter>(message);
    if (!m_writer->openAttachments()) {
        m_ok = false;
        m_error = m_writer->errorText();
        return false;
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        m_ok = false;
        m_error =
            QStringLiteral("Could not start the message encoder: %1.").arg(qt_error_string(errno));
        return false;
    }
    m_readFd = fds[0];
    ::fcntl(m_readFd, F_SETFL, ::fcntl(m_readFd, F_GETFL) | O_NONBLOCK);
    ::fcntl(fds[1], F_SETPIPE_SZ, kPipeBytes);  // only a hint: the default size works too

    m_notifier = new QSocketNotifier(m_readFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        m_notifier->setEnabled(false);
        emit readyRead();
    });

    auto succeeded = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<MimeWriter> writer = m_writer;
    const int writeFd = fds[1];
    m_worker = QThread::create([writer, writeFd, succeeded] {
        blockBrokenPipeSignal();
        succeeded->store(writer->write(writeFd, MimeWriter::Framing::SmtpData));
        ::close(writeFd);
    });
    connect(m_worker, &QThread::finished, this, [this, succeeded] {
        m_ok = succeeded->load();
        if (!m_ok)
            m_error = m_writer->errorText();
        onWorkerDone();
    });
    m_worker->start();
    return true;
}

void MessageStream::onWorkerDone() {
    m_workerDone = true;
    if (m_endOfPipe || !m_ok)
        emit readyRead();
}

qint64 MessageStream::read(char* data, qint64 max) {
    if (m_readFd < 0 || m_endOfPipe)
        return 0;
    const ssize_t got = ::read(m_readFd, data, size_t(max));
    if (got > 0)
        return got;
    if (got == 0) {
        m_endOfPipe = true;
        m_notifier->setEnabled(false);
        return 0;
    }
    if (errno == EAGAIN || errno == EINTR) {
        m_notifier->setEnabled(true);
        return 0;
    }
    m_ok = false;
    m_error = QStringLiteral("Could not read the encoded message: %1.").arg(qt_error_string(errno));
    m_endOfPipe = true;
    return 0;
}

bool MessageStream::failed() const {
    return !m_ok;
}

QString MessageStream::errorText() const {
    return m_error;
}

int MessageStream::attachmentCount() const {
    return m_writer ? m_writer->attachmentCount() : 0;
}

qint64 MessageStream::attachmentSize(int index) const {
    return m_writer->attachmentSize(index);
}

int MessageStream::currentAttachment() const {
    return m_writer ? m_writer->counters().attachment.load(std::memory_order_acquire) : -1;
}

qint64 MessageStream::encodedBytes() const {
    return m_writer ? m_writer->counters().fed.load(std::memory_order_acquire) : 0;
}
