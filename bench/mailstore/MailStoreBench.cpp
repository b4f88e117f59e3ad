// storeMessage and loadMessage of a message with ten temporary attachments of 3 MiB each,
// against the sqlite3 command line doing the same with readfile() and writefile() on the same
// table layout, with the same journal and sync settings, on the same disk. The bare engine
// called in this process, with buffers reused, shows the floor without a process start.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "common/MemoryDataPath.h"
#include "common/SilentPrompts.h"
#include "mailstore/DataPathSetting.h"
#include "mailstore/ReleaseMessage.h"
#include "mailstore/TSWDM.h"

namespace {

constexpr int kFiles = 10;
constexpr int kFileSize = 3 * 1024 * 1024;

// A folder on the disk the user's data folder would be on, not a memory file system.
struct Workspace {
    // QTemporaryDir replaces the XXXXXX with a unique name and deletes the whole tree when the
    // Workspace is destroyed, so each run starts from empty folders beside the current directory.
    QTemporaryDir root{QDir::currentPath() + QStringLiteral("/bench-mailstore-XXXXXX")};
    QString sources = root.filePath(QStringLiteral("sources"));
    QString temp = root.filePath(QStringLiteral("temp"));
    QString data = root.filePath(QStringLiteral("data"));
    QString out = root.filePath(QStringLiteral("out"));
    SilentPrompts prompts{SilentPrompts::defaultButton};
    MemoryDataPath dataPath;

    // Creates the four folders, then writes the ten source files that every benchmark reads or
    // compares against.
    Workspace() {
        for (const QString& d : {sources, temp, data, out}) {
            QDir().mkpath(d);
        }
        // One buffer serves all ten files; its bytes start uninitialised, but the inner loop
        // overwrites every byte before each write.
        QByteArray bytes(kFileSize, Qt::Uninitialized);
        for (int f = 0; f < kFiles; ++f) {
            // The seed depends on f, so each file gets different contents.
            quint32 x = 0x9E3779B9u * static_cast<quint32>(f + 1);
            for (int i = 0; i < kFileSize; ++i) {
                x = x * 1664525u + 1013904223u;
                bytes[i] = static_cast<char>(x >> 24);  // incompressible, like JPEG data
            }
            QFile file(sourceFile(f));
            file.open(QIODevice::WriteOnly);
            file.write(bytes);
        }
    }
    // Pads the index to two digits, so file 9 is screen09.jpg, the name BM_CliWritefile checks
    // after each round.
    QString sourceFile(int f) const {
        return QDir(sources).filePath(
            QStringLiteral("screen%1.jpg").arg(f, 2, 10, QLatin1Char('0')));
    }
    // Each part points at a source file as both its source and its name, so the store reads the
    // bytes that the command line reads with readfile().
    MailMessage message() const {
        MailMessage m;
        m.from = {QStringLiteral("Ann Roe"), QStringLiteral("ann@example.com")};
        m.recipients = {{QString(), QStringLiteral("bob@example.com")}};
        m.subject = QStringLiteral("Screens");
        m.body = {QStringLiteral("See the pictures.")};
        for (int f = 0; f < kFiles; ++f) {
            m.parts << MailPart{
                MailPart::Kind::TemporaryAttachment, sourceFile(f), sourceFile(f), {}};
        }
        return m;
    }
    // A fresh database file, so every round writes into the same kind of file.
    std::unique_ptr<TSWDM> freshStore() {
        // Removes the previous database before connecting, so create() always builds the schema in
        // a new, empty file.
        QFile::remove(QDir(data).filePath(QStringLiteral("Shotwire.db")));
        auto dm = std::make_unique<TSWDM>(prompts, dataPath, temp);
        // Connect, create and openTables run in this order, giving a store whose tables exist and
        // are open.
        dm->database().connect(data);
        dm->database().create();
        dm->openTables();
        return dm;
    }
    QString dbFile() const { return QDir(data).filePath(QStringLiteral("Shotwire.db")); }
};

// -batch runs the SQL without interaction. waitForFinished(-1) waits with no timeout. A non-zero
// exit stops the whole benchmark and prints the tool's error text.
void runCli(const QString& db, const QString& sql) {
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), db, sql});
    p.waitForFinished(-1);
    if (p.exitCode() != 0) {
        qFatal("sqlite3: %s", p.readAllStandardError().constData());
    }
}

// Set in main before any benchmark runs, and cleared only after they have all finished.
Workspace* g_ws = nullptr;

// Only storeMessage is timed. Making the fresh store and destroying it, which closes the database,
// both happen while timing is paused.
void BM_StoreMessage(benchmark::State& state) {
    const MailMessage m = g_ws->message();
    for (auto _ : state) {
        state.PauseTiming();
        auto dm = g_ws->freshStore();
        state.ResumeTiming();
        benchmark::DoNotOptimize(dm->storeMessage(TSWDM::MailTable::Outbox, m));
        state.PauseTiming();
        dm.reset();
        state.ResumeTiming();
    }
    // Each iteration counts as 10 × 3 MiB = 31,457,280 bytes, the same figure the other five
    // benchmarks report.
    state.SetBytesProcessed(state.iterations() * kFiles * kFileSize);
}

void BM_CliReadfile(benchmark::State& state) {
    QString sql = QStringLiteral(
        "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL; BEGIN IMMEDIATE; "
        "INSERT INTO Outbox (ID, \"From\", Too, Subject, Body, Date, Size) VALUES "
        "(1, 'Ann Roe <ann@example.com>', 'bob@example.com', 'Screens', 'See the pictures.', "
        "datetime('now', 'localtime'), 31457299);");
    for (int f = 0; f < kFiles; ++f) {
        sql += QStringLiteral(
                   "INSERT INTO Attachment (EmailID, AttachmentFileName, AttachmentBody) "
                   "VALUES (1, ':%1', readfile('%2'));")
                   .arg(QFileInfo(g_ws->sourceFile(f)).fileName(), g_ws->sourceFile(f));
    }
    sql += QStringLiteral("COMMIT;");
    for (auto _ : state) {
        state.PauseTiming();
        // The new store is destroyed at once: only its empty schema file is kept, and the database
        // is closed before the child process opens it.
        g_ws->freshStore().reset();
        state.ResumeTiming();
        // The timed part includes starting sqlite3, which is the cost this comparison is meant to
        // show.
        runCli(g_ws->dbFile(), sql);
    }
    // The command line did the same work: all the bytes are in the table.
    QProcess check;
    check.start(
        QStringLiteral("sqlite3"),
        {g_ws->dbFile(), QStringLiteral("SELECT sum(length(AttachmentBody)) FROM Attachment")});
    check.waitForFinished(-1);
    if (check.readAllStandardOutput().trimmed().toLongLong() != qint64(kFiles) * kFileSize) {
        state.SkipWithError("the command line stored something else");
    }
    state.SetBytesProcessed(state.iterations() * kFiles * kFileSize);
}

// The message is stored once, outside the loop. Every iteration loads the same id into the same
// MailMessage, and releasing it is kept out of the timing.
void BM_LoadMessage(benchmark::State& state) {
    auto dm = g_ws->freshStore();
    const qint64 id = dm->storeMessage(TSWDM::MailTable::Outbox, g_ws->message()).value();
    MailMessage loaded;
    for (auto _ : state) {
        dm->loadMessage(TSWDM::MailTable::Outbox, id, loaded);
        state.PauseTiming();
        releaseMessage(loaded);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kFiles * kFileSize);
}

void BM_CliWritefile(benchmark::State& state) {
    // The temporary store is destroyed at the end of this statement, which closes its connection
    // before the command line opens the file.
    g_ws->freshStore()->storeMessage(TSWDM::MailTable::Outbox, g_ws->message());
    const QString sql = QStringLiteral(
                            "SELECT sum(writefile('%1/' || substr(AttachmentFileName, 2), "
                            "AttachmentBody)) FROM Attachment WHERE EmailID = 1 ORDER BY ID;")
                            .arg(g_ws->out);
    for (auto _ : state) {
        runCli(g_ws->dbFile(), sql);
        state.PauseTiming();
        // Only the last file is checked. The folder is then emptied so every round writes new
        // files.
        if (QFileInfo(QDir(g_ws->out).filePath(QStringLiteral("screen09.jpg"))).size() !=
            kFileSize) {
            state.SkipWithError("writefile() wrote something else");
        }
        QDir(g_ws->out).removeRecursively();
        QDir().mkpath(g_ws->out);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kFiles * kFileSize);
}

// Any failure aborts the process, so a benchmark never goes on with a half-built database.
void exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        qFatal("sqlite: %s", sqlite3_errmsg(db));
    }
}

void step(sqlite3_stmt* statement, int expected) {
    if (sqlite3_step(statement) != expected) {
        qFatal("sqlite step: %s", sqlite3_errmsg(sqlite3_db_handle(statement)));
    }
}

// Opening the database, preparing the statement, reading the files and committing are all timed.
// Only laying down the empty schema is untimed.
void BM_BareEngineStore(benchmark::State& state) {
    QByteArray buffer;
    for (auto _ : state) {
        state.PauseTiming();
        g_ws->freshStore().reset();
        state.ResumeTiming();
        sqlite3* db = nullptr;
        sqlite3_open(g_ws->dbFile().toUtf8().constData(), &db);
        exec(db,
             "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL; BEGIN IMMEDIATE; "
             "INSERT INTO Outbox (ID, \"From\", Too, Subject, Body, Date, Size) VALUES (1, "
             "'Ann Roe <ann@example.com>', 'bob@example.com', 'Screens', 'See the pictures.', "
             "datetime('now', 'localtime'), 31457299)");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO Attachment (EmailID, AttachmentFileName, AttachmentBody) "
                           "VALUES (1, ?, ?)",
                           -1, &insert, nullptr);
        for (int f = 0; f < kFiles; ++f) {
            QFile file(g_ws->sourceFile(f));
            file.open(QIODevice::ReadOnly);
            // The buffer is declared outside the loop, so its storage is reused across files and
            // iterations.
            buffer.resize(file.size());
            file.read(buffer.data(), buffer.size());
            const QByteArray name = QFileInfo(file).fileName().toUtf8();
            // The name is copied because it is destroyed at the end of this loop pass. The 3 MiB
            // blob is not copied, so the buffer must hold these bytes until step() has finished.
            sqlite3_bind_text(insert, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_blob(insert, 2, buffer.constData(), int(buffer.size()), SQLITE_STATIC);
            step(insert, SQLITE_DONE);
            // Reset lets the same prepared statement run for the next file; the next pass binds
            // new values over the old ones.
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        // Ends the BEGIN IMMEDIATE transaction opened by the first exec call.
        exec(db, "COMMIT");
        sqlite3_close(db);
    }
    state.SetBytesProcessed(state.iterations() * kFiles * kFileSize);
}

void BM_BareEngineLoad(benchmark::State& state) {
    g_ws->freshStore()->storeMessage(TSWDM::MailTable::Outbox, g_ws->message());
    sqlite3* db = nullptr;
    sqlite3_open(g_ws->dbFile().toUtf8().constData(), &db);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT AttachmentFileName, AttachmentBody FROM Attachment WHERE "
                       "EmailID = 1 ORDER BY ID",
                       -1, &select, nullptr);
    for (auto _ : state) {
        // Steps through every attachment row. The reset after the loop rewinds the statement, so
        // the next iteration starts again at the first row.
        while (sqlite3_step(select) == SQLITE_ROW) {
            const QString name = QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(select, 0)) + 1);
            QFile file(QDir(g_ws->out).filePath(name));
            file.open(QIODevice::WriteOnly);
            file.write(static_cast<const char*>(sqlite3_column_blob(select, 1)),
                       sqlite3_column_bytes(select, 1));
        }
        sqlite3_reset(select);
        state.PauseTiming();
        QDir(g_ws->out).removeRecursively();
        QDir().mkpath(g_ws->out);
        state.ResumeTiming();
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    state.SetBytesProcessed(state.iterations() * kFiles * kFileSize);
}

// Pairs run back to back so the ratios come from the same conditions.
BENCHMARK(BM_StoreMessage)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
// Real time is measured because the command-line work runs in a child process, whose CPU time this
// process does not count.
BENCHMARK(BM_CliReadfile)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_BareEngineStore)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_LoadMessage)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_CliWritefile)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_BareEngineLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

// The Workspace is built before benchmark::Initialize, so the source files exist before any
// benchmark runs. It is destroyed after main returns, which deletes the temporary folder.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Workspace workspace;
    g_ws = &workspace;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_ws = nullptr;
    return 0;
}
