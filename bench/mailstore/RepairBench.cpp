// DatabaseMaintenance::Repair() on a mail file of 10 recipients, 300 queued and 50 sent
// messages and 350 attachments of 20,000 bytes (about 7 MB): cut to half its size (once more
// with a garbage sequence), with 8 KiB of noise written in its middle, and sound. The damage is
// made afresh, untimed, before every repair. The report of the first repair of each kind goes to
// standard error, so a run shows what was kept and lost as well as how long it took.
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <iostream>

#include "common/MemoryDataPath.h"
#include "common/SilentPrompts.h"
#include "mailstore/DataPathSetting.h"
#include "mailstore/DatabaseMaintenance.h"
#include "mailstore/SqlConnection.h"
#include "mailstore/SqlStatement.h"
#include "mailstore/TSWDM.h"

namespace {

constexpr int kRecipients = 10;
constexpr int kQueued = 300;
constexpr int kSent = 50;
constexpr int kAttachmentSize = 20000;

QByteArray noise(int size, quint32 seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    return bytes;
}

// A folder on the disk the user's data folder would be on, not a memory file system.
struct Workspace {
    QTemporaryDir root{QDir::currentPath() + QStringLiteral("/bench-repair-XXXXXX")};
    QString data = root.filePath(QStringLiteral("data"));
    QString temp = root.filePath(QStringLiteral("temp"));
    QString picture = root.filePath(QStringLiteral("screen.jpg"));
    SilentPrompts prompts{SilentPrompts::defaultButton};
    MemoryDataPath dataPath;
    QByteArray sound;

    Workspace() {
        QDir().mkpath(data);
        QDir().mkpath(temp);
        QFile file(picture);
        file.open(QIODevice::WriteOnly);
        file.write(noise(kAttachmentSize, 7));
        file.close();
        build();
    }
    QString dbFile() const { return QDir(data).filePath(QStringLiteral("Shotwire.db")); }

    void build() {
        TSWDM dm(prompts, dataPath, temp);
        dm.database().connect(data);
        dm.database().create();
        dm.openTables();
        dm.database().begin();
        for (int i = 0; i < kRecipients; ++i) {
            SqlStatement(dm.database().handle(),
                         QStringLiteral("INSERT INTO Recipient (Name, Address, Selected) "
                                        "VALUES (:n, :a, 0)"))
                .bind(QStringLiteral(":n"), QStringLiteral("Person %1").arg(i))
                .bind(QStringLiteral(":a"), QStringLiteral("p%1@example.com").arg(i))
                .exec();
        }
        for (int i = 0; i < kQueued + kSent; ++i) {
            MailMessage m;
            m.from = {QString(), QStringLiteral("me@example.com")};
            m.recipients = {{QString(), QStringLiteral("p%1@example.com").arg(i % kRecipients)}};
            m.subject = QStringLiteral("Screens %1").arg(i);
            m.body = {QStringLiteral("See the picture.")};
            m.parts << MailPart{MailPart::Kind::TemporaryAttachment, picture, picture, {}};
            dm.storeMessage(i < kQueued ? TSWDM::MailTable::Outbox : TSWDM::MailTable::Sent, m);
        }
        dm.database().commit();
        dm.database().disconnect();
        QFile file(dbFile());
        file.open(QIODevice::ReadOnly);
        sound = file.readAll();
    }

    // Lays the sound file down again, damaged, with no kept copy of an earlier round.
    void lay(const std::function<void(const QString&)>& damage) {
        for (const QString& kept : QDir(data).entryList({QStringLiteral("Shotwire-damaged-*")})) {
            QFile::remove(QDir(data).filePath(kept));
        }
        {
            QFile file(dbFile());
            file.open(QIODevice::WriteOnly | QIODevice::Truncate);
            file.write(sound);
        }
        damage(dbFile());
    }
};

Workspace* g_ws = nullptr;

void runRepairs(benchmark::State& state, const std::function<void(const QString&)>& damage) {
    bool shown = false;
    for (auto _ : state) {
        state.PauseTiming();
        g_ws->lay(damage);
        TSWDM dm(g_ws->prompts, g_ws->dataPath, g_ws->temp);
        dm.database().connect(g_ws->data);
        state.ResumeTiming();
        const QString report = DatabaseMaintenance(dm.database(), dm.prompts()).Repair();
        state.PauseTiming();
        if (!shown) {
            std::cerr
                << QString(report).replace(QLatin1Char('\r'), QLatin1Char('\n')).toStdString();
            shown = true;
        }
        state.ResumeTiming();
    }
}

void cutToHalf(const QString& file) {
    QFile::resize(file, QFile(file).size() / 2);
}

void BM_RepairCutToHalf(benchmark::State& state) {
    runRepairs(state, cutToHalf);
}

// The worst case of the lookups across a bad stretch: the tail of the Attachment table is
// gone and its sequence claims rowids up to 10^18, so only the file's size bounds them.
void BM_RepairCutToHalfWithAnAbsurdSequence(benchmark::State& state) {
    runRepairs(state, [](const QString& file) {
        {
            SqlConnection db(file);
            SqlStatement::run(db.handle(), QStringLiteral("UPDATE sqlite_sequence SET seq = "
                                                          "1000000000000000000"));
        }
        cutToHalf(file);
    });
}

void BM_RepairNoiseInTheMiddle(benchmark::State& state) {
    runRepairs(state, [](const QString& file) {
        QFile f(file);
        f.open(QIODevice::ReadWrite);
        f.seek(f.size() / 2 / 4096 * 4096);
        f.write(noise(8192, 99));
    });
}

void BM_RepairSound(benchmark::State& state) {
    runRepairs(state, [](const QString&) {});
}

BENCHMARK(BM_RepairCutToHalf)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_RepairCutToHalfWithAnAbsurdSequence)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_RepairNoiseInTheMiddle)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_RepairSound)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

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
