/*
 * Checks that the mail store survives being killed in the middle of its work. The Crash test
 * starts this same binary again as a child that runs only the disabled CrashChild test, with the
 * data folder passed in an environment variable. It kills the child with SIGKILL at a random
 * moment, 20 times. Each child prints a line before and after each committed step, and the parent
 * collects these lines into a Journal. The parent then reopens the store and checks the database's
 * integrity, where each journaled ID ended up, each attachment's bytes, and that no attachment row
 * is left without its message.
 */
#include <signal.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <cstdio>
#include <map>
#include <set>

#include "MailStoreFixture.h"
#include "mailstore/ReleaseMessage.h"

namespace {

using MailTable = TSWDM::MailTable;

// Both processes read the data folder from this variable; the child asserts it is set, so running
// the disabled test by hand without it fails at once.
constexpr const char* kDirVariable = "SHOTWIRE_CRASH_DIR";

// Gives 1 to 3 attachments; for example seed 5 gives 1 + 5 % 3 = 3. The subject carries both the
// seed and this count, so the checker can rebuild them after the kills.
int attachmentCount(quint32 seed) {
    return 1 + static_cast<int>(seed % 3);
}

// Gives sizes from 500 to 90499 bytes that depend only on the seed and index. For example seed 1
// and index 2 give 37 + 202 = 239, so 739 bytes. The quint32 products wrap around for large seeds
// but stay the same for the same inputs.
int attachmentSize(quint32 seed, int index) {
    return 500 + static_cast<int>((seed * 37u + static_cast<quint32>(index) * 101u) % 90000u);
}

// Flushes after every line, because output still buffered when SIGKILL arrives is lost, and the
// parent's journal would then miss a step that did commit.
void say(const char* what, qint64 id) {
    std::printf("%s %lld\n", what, static_cast<long long>(id));
    std::fflush(stdout);
}

// The subject "crash <seed> <count>" is what checkWholeMessages splits to find the seed again.
// Attachment files a0.bin, a1.bin and so on are rewritten in the given folder for every message,
// and each is seeded with seed + i so that no two attachments of a message match.
MailMessage crashMessage(quint32 seed, const QString& folder) {
    MailMessage m;
    m.from = {QStringLiteral("Roe, Ann"), QStringLiteral("ann@example.com")};
    m.recipients = {{QString(), QStringLiteral("bob@example.com")}};
    m.subject = QStringLiteral("crash %1 %2").arg(seed).arg(attachmentCount(seed));
    m.body = {QStringLiteral("line for %1").arg(seed)};
    for (int i = 0; i < attachmentCount(seed); ++i) {
        const QString path = QDir(folder).filePath(QStringLiteral("a%1.bin").arg(i));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(
                MailStoreFixture::pattern(attachmentSize(seed, i), static_cast<int>(seed) + i));
        }
        m.parts << MailPart{MailPart::Kind::TemporaryAttachment, path, path, {}};
    }
    return m;
}

// Run by CrashTest as a child process, which it kills at a random moment. It stores, moves,
// forwards and deletes messages without end, saying what it did after each step commits.
// Half its steps run as a Send All's do, with syncs deferred to the end of a run of eight.
TEST(CrashChild, DISABLED_StoresMovesAndDeletesUntilKilled) {
    // The folder is empty unless the Crash test set it, since this test runs only under
    // --gtest_also_run_disabled_tests.
    const QString dir = qEnvironmentVariable(kDirVariable);
    ASSERT_FALSE(dir.isEmpty());
    // Each child gets its own folder for attachment files, named by its process id, so children
    // from different rounds do not write into the same files.
    const QString files =
        QDir(dir).filePath(QStringLiteral("files-%1").arg(QCoreApplication::applicationPid()));
    QDir().mkpath(files);
    ScriptedPrompts prompts;
    MemoryDataPath dataPath;
    TSWDM dm(prompts, dataPath, files);
    // Connects straight to the parent's data folder and opens the tables without going through the
    // data path or any prompt.
    dm.database().connect(dir);
    ASSERT_TRUE(dm.openTables());
    // Tells the parent that the tables are open; even rounds start their random delay from this
    // line.
    say("ready", 0);
    std::vector<std::pair<MailTable, qint64>> kept;
    // The loop has no exit; the child ends only when the parent kills it.
    for (int n = 0;; ++n) {
        const quint32 seed = QRandomGenerator::global()->bounded(1u << 30);
        // Steps 0 to 7 of every 16 run inside a send run and steps 8 to 15 run outside one, so
        // half the steps use deferred syncs.
        if (n % 16 == 0) {
            dm.beginSendRun();
        } else if (n % 16 == 8) {
            dm.endSendRun();
        }
        // Every fifth step (n = 4, 9, 14, …) stores straight into Sent; the other steps store into
        // Outbox.
        const MailTable table = n % 5 == 4 ? MailTable::Sent : MailTable::Outbox;
        const std::optional<qint64> id = dm.storeMessage(table, crashMessage(seed, files));
        ASSERT_TRUE(id.has_value());
        // "S" is printed only after storeMessage has returned an ID, so the journal lists only
        // stores that committed.
        say("S", *id);
        kept.emplace_back(table, *id);
        // Even-numbered Outbox stores are moved at once. The "m" and "M" lines around the move let
        // the parent tell a kill during the move apart from a finished move.
        if (table == MailTable::Outbox && n % 2 == 0) {
            say("m", *id);
            ASSERT_TRUE(dm.moveMessage(*id));
            say("M", *id);
            // Records the new table, so that a later delete of this entry looks in Sent.
            kept.back().first = MailTable::Sent;
        }
        // Every third step deletes the oldest message still kept, first in, first out. The "d" and
        // "D" lines bracket the delete in the same way as the move markers.
        if (n % 3 == 2) {
            const auto [victimTable, victim] = kept.front();
            kept.erase(kept.begin());
            say("d", victim);
            dm.deleteMessage(victimTable, victim);
            say("D", victim);
        }
    }
}

// Gathers the lines of all rounds together; stored keeps the order in which the lines were
// printed, so a repeated ID can be noticed.
struct Journal {
    std::vector<qint64> stored;
    std::set<qint64> moving, moved, deleting, deleted;
};

// Lines that do not have exactly two words are skipped, and so is any first word other than the
// five markers, for example "ready 0".
void readJournal(const QByteArray& output, Journal& journal) {
    for (const QByteArray& line : output.split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() != 2) {
            continue;
        }
        const qint64 id = words[1].toLongLong();
        const QByteArray& what = words[0];
        if (what == "S") {
            journal.stored.push_back(id);
        } else if (what == "m") {
            journal.moving.insert(id);
        } else if (what == "M") {
            journal.moved.insert(id);
        } else if (what == "d") {
            journal.deleting.insert(id);
        } else if (what == "D") {
            journal.deleted.insert(id);
        }
    }
}

class Crash : public MailStoreFixture {
  protected:
    // Where each message is after the kills: "Outbox", "Sent" or absent.
    std::map<qint64, QString> placeOfEveryMessage() {
        std::map<qint64, QString> place;
        // Each result row comes back as "Table|ID" on its own line; the table name is the first
        // column.
        const QString rows =
            cli(QStringLiteral("SELECT 'Outbox', ID FROM Outbox UNION ALL "
                               "SELECT 'Sent', ID FROM Sent"));
        for (const QString& row : rows.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList parts = row.split(QLatin1Char('|'));
            // emplace fails when the ID is already in the map, which means the same ID was found
            // in both Outbox and Sent.
            EXPECT_TRUE(place.emplace(parts[1].toLongLong(), parts[0]).second)
                << "ID in both tables: " << parts[1].toStdString();
        }
        return place;
    }

    // Loads each message from the table where it was found and takes the seed from the second word
    // of its subject. It then checks the number of attachments and the bytes of each attachment
    // against freshly built patterns. Last, no Attachment row may refer to an ID that is in
    // neither table, as a delete or move cut off halfway could leave.
    void checkWholeMessages(const std::map<qint64, QString>& place) {
        for (const auto& [id, table] : place) {
            MailMessage loaded;
            store->loadMessage(table == QLatin1String("Sent") ? MailTable::Sent : MailTable::Outbox,
                               id, loaded);
            const QStringList subject = loaded.subject.split(QLatin1Char(' '));
            ASSERT_EQ(subject.size(), 3) << loaded.subject.toStdString();
            const quint32 seed = subject[1].toUInt();
            ASSERT_EQ(loaded.parts.size(), attachmentCount(seed)) << "half a message: " << id;
            for (int i = 0; i < loaded.parts.size(); ++i) {
                QFile file(loaded.parts[i].fileName);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                EXPECT_EQ(file.readAll(),
                          pattern(attachmentSize(seed, i), static_cast<int>(seed) + i))
                    << "message " << id << " attachment " << i;
            }
            releaseMessage(loaded);
        }
        EXPECT_EQ(cli(QStringLiteral("SELECT count(*) FROM Attachment WHERE EmailID NOT IN "
                                     "(SELECT ID FROM Outbox UNION SELECT ID FROM Sent)")),
                  QStringLiteral("0"));
    }
};

TEST_F(Crash, KilledWhileStoringAndMovingTheDatabaseStaysWhole) {
    constexpr int kKills = 20;
    // Closes the fixture's own store, so only the children use the database while the kills go on.
    store.reset();
    Journal journal;
    for (int round = 0; round < kKills; ++round) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kDirVariable), dataFolder());
        child.setProcessEnvironment(env);
        // Reruns this very executable, limited to the disabled CrashChild test.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=CrashChild.*")});
        ASSERT_TRUE(child.waitForStarted());
        // Half the rounds start their clock at the first store, so a slow build still gets
        // killed in the middle of its work and not only while it starts.
        const QByteArray awaited = round % 2 ? QByteArray("\nS ") : QByteArray("ready");
        QByteArray output;
        // Reads until the marker arrives, or until 10 seconds pass with no new output.
        while (!output.contains(awaited) && child.waitForReadyRead(10000)) {
            output += child.readAllStandardOutput();
        }
        ASSERT_TRUE(output.contains(awaited)) << child.readAllStandardError().toStdString();
        // A random wait of 0 to 119 ms before the kill.
        QThread::msleep(QRandomGenerator::global()->bounded(120u));
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(10000));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
        // Adds any output the child wrote between the last read and its death.
        readJournal(output + child.readAllStandardOutput(), journal);
    }

    // The next start opens the file without a question.
    dataPath.value = dataFolder();
    store = std::make_unique<TSWDM>(prompts, dataPath, tempFolder());
    store->open();
    EXPECT_TRUE(prompts.asked().empty());
    ASSERT_TRUE(store->isUsable());
    EXPECT_EQ(cli(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));

    // The 10 odd rounds each wait for a store line, so 20 kills give at least 10 journaled stores.
    EXPECT_GE(journal.stored.size(), static_cast<size_t>(kKills / 2));
    const std::set<qint64> distinct(journal.stored.begin(), journal.stored.end());
    EXPECT_EQ(distinct.size(), journal.stored.size()) << "an ID was given out twice";
    const std::map<qint64, QString> place = placeOfEveryMessage();
    // Each stored ID is judged by the last marker it reached: deleted means gone, deleting means
    // either result, moved means Sent, and otherwise it must still be in one of the tables.
    for (qint64 id : journal.stored) {
        const auto found = place.find(id);
        const QString where = found == place.end() ? QStringLiteral("gone") : found->second;
        if (journal.deleted.count(id)) {
            EXPECT_EQ(where, QStringLiteral("gone")) << id;
        } else if (journal.deleting.count(id)) {
            continue;  // killed during the delete: either way is whole
        } else if (journal.moved.count(id)) {
            EXPECT_EQ(where, QStringLiteral("Sent")) << id;
        } else {
            // Killed during a move or never moved: in exactly one table, never lost.
            EXPECT_NE(where, QStringLiteral("gone")) << id;
        }
    }
    checkWholeMessages(place);
}

}  // namespace
