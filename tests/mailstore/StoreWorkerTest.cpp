#include <QCoreApplication>
#include <QFile>
#include <QObject>
#include <QThread>
#include <QtTest/QTest>
#include <atomic>

#include "MailStoreFixture.h"
#include "mailstore/ReleaseMessage.h"
#include "mailstore/StoreWorker.h"

namespace {

using MailTable = TSWDM::MailTable;

// Long enough that a read of it is still under way while the window writes.
constexpr int kLarge = 6 * 1024 * 1024;
// A lost wake-up or a lock cycle shows as this wait running out, not as a hang.
constexpr int kDeadlockGuardMs = 60000;

class StoreWorkerTest : public MailStoreFixture {
  protected:
    MailMessage message(const QString& subject, const QString& file) {
        MailMessage m;
        m.from = {QString(), QStringLiteral("ann@example.com")};
        m.recipients = {{QString(), QStringLiteral("bob@example.com")}};
        m.subject = subject;
        m.parts << MailPart{MailPart::Kind::TemporaryAttachment, file, file, {}};
        return m;
    }

    static QByteArray readAll(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QObject context;
};

TEST_F(StoreWorkerTest, AWorkerReadAndWindowWritesOfOneFileNeitherWaitForeverNorFail) {
    const QByteArray big = pattern(kLarge, 7);
    const qint64 id = *store->storeMessage(
        MailTable::Outbox, message(QStringLiteral("big"), makeFile(QStringLiteral("a.jpg"), big)));
    const QString small = makeFile(QStringLiteral("s.jpg"), pattern(kLarge / 4, 2));
    constexpr int kRounds = 4;
    int answered = 0;
    QStringList failures;
    for (int round = 0; round < kRounds; ++round) {
        store->loadMessageThen(MailTable::Outbox, id, &context,
                               [&](MailMessage loaded, const QString& failure) {
                                   ++answered;
                                   failures << failure;
                                   EXPECT_EQ(loaded.subject, QStringLiteral("big"));
                                   ASSERT_EQ(loaded.parts.size(), 1);
                                   EXPECT_TRUE(readAll(loaded.parts[0].fileName) == big);
                                   releaseMessage(loaded);
                               });
        // While the worker reads, the window queues and deletes: each commit has to wait for
        // the reader to let go of the file.
        QString failure;
        const std::optional<qint64> written = store->storeMessage(
            MailTable::Outbox, message(QStringLiteral("small"), small), &failure);
        EXPECT_TRUE(written.has_value()) << failure.toStdString();
        EXPECT_EQ(failure, QString());
        if (written) {
            store->deleteRow(MailTable::Outbox, *written);
        }
    }
    QTRY_COMPARE_WITH_TIMEOUT(answered, kRounds, kDeadlockGuardMs);
    EXPECT_EQ(failures, QStringList(kRounds, QString()));
    EXPECT_EQ(store->queuedIds(), QList<qint64>{id});
    EXPECT_TRUE(prompts.askedTexts().isEmpty()) << prompts.askedTexts().join(' ').toStdString();
}

TEST_F(StoreWorkerTest, AWorkerWriteAndWindowReadsOfOneFileNeitherWaitForeverNorFail) {
    const QByteArray big = pattern(kLarge, 9);
    const QString file = makeFile(QStringLiteral("b.jpg"), big);
    constexpr int kMessages = 3;
    QList<qint64> stored;
    QStringList failures;
    for (int i = 0; i < kMessages; ++i) {
        store->storeMessageThen(MailTable::Outbox, message(QStringLiteral("m%1").arg(i), file),
                                &context, [&](std::optional<qint64> id, const QString& failure) {
                                    failures << failure;
                                    if (id) {
                                        stored << *id;
                                    }
                                });
    }
    // The window reads the queue and queues and deletes a message of its own while the
    // worker writes: one of the two connections has to wait for the other's write lock.
    // A person's commands come seconds apart, so the window lets the worker answer after a
    // few rounds: SQLite's busy wait is no queue, and a window writing without pause could
    // keep the lock from a waiting worker past any time-out on a loaded machine.
    constexpr int kRoundsPerAnswer = 3;
    const QString medium = makeFile(QStringLiteral("m.jpg"), pattern(kLarge / 4, 4));
    int rounds = 0;
    while (failures.size() < kMessages && rounds < 1000) {
        const qsizetype answeredBefore = failures.size();
        for (int i = 0; i < kRoundsPerAnswer && failures.size() == answeredBefore; ++i) {
            QString failure;
            store->queuedIds(&failure);
            const std::optional<qint64> own = store->storeMessage(
                MailTable::Outbox, message(QStringLiteral("own"), medium), &failure);
            EXPECT_EQ(failure, QString());
            if (own) {
                store->deleteRow(MailTable::Outbox, *own);
            }
            QCoreApplication::processEvents();
            ++rounds;
        }
        QTRY_VERIFY_WITH_TIMEOUT(failures.size() > answeredBefore, kDeadlockGuardMs);
    }
    QTRY_COMPARE_WITH_TIMEOUT(failures.size(), kMessages, kDeadlockGuardMs);
    EXPECT_EQ(failures, QStringList(kMessages, QString()));
    EXPECT_EQ(store->queuedIds(), stored);
    ASSERT_EQ(stored.size(), kMessages);
    MailMessage last;
    store->loadMessage(MailTable::Outbox, stored.last(), last);
    EXPECT_EQ(last.subject, QStringLiteral("m2"));
    ASSERT_EQ(last.parts.size(), 1);
    EXPECT_TRUE(readAll(last.parts[0].fileName) == big);
    releaseMessage(last);
}

TEST_F(StoreWorkerTest, ALoadForAWindowThatHasGoneIsDroppedWithItsFiles) {
    const qint64 id = *store->storeMessage(
        MailTable::Outbox,
        message(QStringLiteral("gone"), makeFile(QStringLiteral("c.jpg"), pattern(4000, 3))));
    auto* window = new QObject;
    bool called = false;
    store->loadMessageThen(MailTable::Outbox, id, window,
                           [&](MailMessage, const QString&) { called = true; });
    delete window;
    // A load after it runs after the first on the one worker thread.
    bool second = false;
    store->loadMessageThen(MailTable::Outbox, id, &context,
                           [&](MailMessage loaded, const QString&) {
                               second = true;
                               releaseMessage(loaded);
                           });
    QTRY_VERIFY_WITH_TIMEOUT(second, kDeadlockGuardMs);
    EXPECT_FALSE(called);
    EXPECT_EQ(tempEntries(), QStringList());
}

TEST_F(StoreWorkerTest, EachJobReadsTheFileThatIsThereNow) {
    const qint64 id = *store->storeMessage(
        MailTable::Outbox,
        message(QStringLiteral("first"), makeFile(QStringLiteral("d.jpg"), pattern(4000, 5))));
    auto subjectOnTheWorker = [&] {
        QString subject;
        bool answered = false;
        store->loadMessageThen(MailTable::Outbox, id, &context,
                               [&](MailMessage loaded, const QString& failure) {
                                   subject = failure.isEmpty() ? loaded.subject : failure;
                                   releaseMessage(loaded);
                                   answered = true;
                               });
        [&] { QTRY_VERIFY_WITH_TIMEOUT(answered, kDeadlockGuardMs); }();
        return subject;
    };
    EXPECT_EQ(subjectOnTheWorker(), QStringLiteral("first"));
    // As a repair swaps in its rebuilt file: a new file under the old name.
    const QString rebuilt = dbFile() + QStringLiteral(".rebuilt");
    ASSERT_TRUE(QFile::copy(dbFile(), rebuilt));
    cli(rebuilt, QStringLiteral("UPDATE Outbox SET Subject = 'rebuilt'"));
    ASSERT_TRUE(QFile::remove(dbFile()));
    ASSERT_TRUE(QFile::rename(rebuilt, dbFile()));
    EXPECT_EQ(subjectOnTheWorker(), QStringLiteral("rebuilt"));
}

TEST(StoreWorker, JobsRunOffTheCallersThreadInTheOrderGiven) {
    StoreWorker worker;
    QList<int> order;
    std::atomic<int> offThread{0};
    for (int i = 0; i < 3; ++i) {
        worker.post(QString(), {}, [&, i](const QString&) {
            order << i;
            offThread += QThread::currentThread() != QCoreApplication::instance()->thread();
        });
    }
    QTRY_COMPARE_WITH_TIMEOUT(offThread.load(), 3, kDeadlockGuardMs);
    EXPECT_EQ(order, (QList<int>{0, 1, 2}));
}

}  // namespace
