// The longest pause of the window's event loop for a 30 MB message whose three 10 MB
// attachments are kept in the database (as grabs are): while it is queued (the store's part
// of a send from the main window, after packaging) and while the message view opens on it,
// from show() until its pictures are gathered. A 2 ms timer ticks on the window's thread;
// the longest gap between ticks, the call's own time included, is the pause. The Outbox's
// Send click on such a message is bench_delivery's "pause ... temporary 30".
// Prints one line per run and the worst of the runs.
//
// Usage: bench_large_message_pause [runs]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "common/SilentPrompts.h"
#include "mailstore/DataPathSetting.h"
#include "mailstore/TSWDM.h"
#include "viewer/TfrmEditMessage.h"

namespace {

constexpr int kTickMs = 2;
constexpr int kAttachments = 3;
constexpr qint64 kAttachmentBytes = 10 * 1024 * 1024;

class FolderSetting : public DataPathSetting {
  public:
    explicit FolderSetting(QString folder) : m_folder(std::move(folder)) {}
    QString readDataPath() const override { return m_folder; }
    void writeDataPath(const QString& folder) override { m_folder = folder; }

  private:
    QString m_folder;
};

// Measures the longest gap between ticks while work is under way.
qint64 longestPause(const std::function<void(std::function<void()> done)>& work) {
    QElapsedTimer clock;
    qint64 longest = 0;
    QTimer timer;
    timer.setInterval(kTickMs);
    QObject::connect(&timer, &QTimer::timeout,
                     [&] { longest = std::max(longest, clock.restart()); });
    bool finished = false;
    clock.start();
    timer.start();
    work([&] { finished = true; });
    longest = std::max(longest, clock.elapsed());  // the call's own time is a pause too
    clock.restart();
    while (!finished) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    timer.stop();
    return std::max(longest, clock.elapsed());
}

QString writeAttachment(const QDir& folder, int index) {
    const QString path = folder.filePath(QStringLiteral("shot%1.jpg").arg(index));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return QString();
    }
    QByteArray chunk(1024 * 1024, '\0');
    for (qint64 written = 0; written < kAttachmentBytes; written += chunk.size()) {
        for (int i = 0; i < chunk.size(); i += 64) {
            chunk[i] = char((written + i + index) * 31);  // not a run of zeros
        }
        file.write(chunk);
    }
    return path;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 5;
    QTemporaryDir work;
    const QDir root(work.path());
    root.mkpath(QStringLiteral("data"));
    root.mkpath(QStringLiteral("temp"));
    root.mkpath(QStringLiteral("files"));
    FolderSetting setting(root.filePath(QStringLiteral("data")));
    SilentPrompts prompts{SilentPrompts::defaultButton};
    TSWDM store(prompts, setting, root.filePath(QStringLiteral("temp")));
    store.database().connect(setting.readDataPath());
    store.database().create();
    if (!store.openTables()) {
        std::fprintf(stderr, "the mail database did not open\n");
        return 1;
    }
    MailMessage message;
    message.from = {QString(), QStringLiteral("ann@example.com")};
    message.recipients = {{QString(), QStringLiteral("bob@example.com")}};
    message.subject = QStringLiteral("Thirty megabytes");
    for (int i = 0; i < kAttachments; ++i) {
        const QString path = writeAttachment(QDir(root.filePath(QStringLiteral("files"))), i);
        message.parts << MailPart{MailPart::Kind::TemporaryAttachment, path, path, {}};
    }
    QObject window;
    qint64 worstQueue = 0;
    qint64 worstView = 0;
    for (int run = 0; run < runs; ++run) {
        qint64 id = 0;
        const qint64 queue = longestPause([&](std::function<void()> done) {
            store.storeMessageThen(TSWDM::MailTable::Outbox, message, &window,
                                   [&, done](std::optional<qint64> stored, const QString&) {
                                       id = stored.value_or(0);
                                       done();
                                   });
        });
        const qint64 view = longestPause([&](std::function<void()> done) {
            auto* shown = new TfrmEditMessage(store, TSWDM::MailTable::Outbox, id);
            QObject::connect(shown, &TfrmEditMessage::imagesShown, [shown, done] {
                shown->deleteLater();
                done();
            });
            shown->show();
        });
        QCoreApplication::processEvents();  // the view goes
        store.deleteMessage(TSWDM::MailTable::Outbox, id);
        std::printf("run %d: longest pause queueing %lld ms, message view %lld ms\n", run + 1,
                    static_cast<long long>(queue), static_cast<long long>(view));
        worstQueue = std::max(worstQueue, queue);
        worstView = std::max(worstView, view);
    }
    std::printf(
        "worst of %d runs (30 MB in the database): queueing %lld ms, message view %lld ms; "
        "goal < 30 ms\n",
        runs, static_cast<long long>(worstQueue), static_cast<long long>(worstView));
    return 0;
}
