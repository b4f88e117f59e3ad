// A validly signed 200 MiB update served from 127.0.0.1 by the tests' local server, which
// makes the bytes on the fly: the download's speed, the event loop's longest stall while it
// runs (the largest gap between the ticks of a 5 ms timer, until the check ends) and
// the growth of peak resident memory (/proc/self/clear_refs, then VmHWM).
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include "LocalUpdateServer.h"
#include "TestPublisher.h"
#include "common/PeakMemory.h"
#include "update/WebUpdate.h"
#include "update/WebUpdateEvents.h"

namespace {

constexpr qint64 kSize = qint64{200} * 1024 * 1024;

double PeakMiB() {
    return static_cast<double>(PeakMemory::peakKiB()) / 1024.0;
}

void ResetPeak() {
    PeakMemory::resetPeak();
}

// Lets the download run and allows no restart.
class Answers : public WebUpdateEvents {
  public:
    void WebUpdate1Status(const QString&, int) override {}
    void WebUpdate1FileProgress(const QString&, qint64, qint64) override {}
    void WebUpdate1FileDownloaded(const QString&) override {}
    void WebUpdate1ProgressCancel(bool& cancel) override { cancel = false; }
    void WebUpdate1AppRestart(const QString&, bool& allow) override { allow = false; }
};

void BM_SignedDownloadOverLoopback(benchmark::State& state) {
    LocalUpdateServer server;
    TestPublisher publisher;
    QTemporaryDir downloads;
    if (!server.isUp()) {
        state.SkipWithError("no local server");
        return;
    }
    // The announced checksum is never met, so no 200 MiB pattern has to be hashed here: the
    // check reads the whole file either way and then refuses it.
    TestPublisher::Release release;
    release.announcedSize = kSize;
    release.announcedSha256 = QByteArray(32, '\0');
    server.put(QStringLiteral("update/swupdate.INF"),
               publisher.controlFile(QStringLiteral("linux-x86_64"), release));
    server.put(QStringLiteral("update/shotwire-1.2.0.generate"), QByteArray::number(kSize));
    UpdateConfig config;
    config.baseUrl = server.baseUrl();
    config.publicKey = publisher.publicKey();
    config.currentVersion = QVersionNumber(1, 0, 0);
    config.platform = QStringLiteral("linux-x86_64");
    config.downloadFolder = downloads.path();
    double longest = 0;
    double growth = 0;
    for (auto _ : state) {
        Answers answers;
        QCoreApplication::processEvents();
        ResetPeak();
        const double before = PeakMiB();
        QElapsedTimer timer;
        timer.start();
        WebUpdate update(config, answers);
        QSignalSpy finished(&update, &WebUpdate::finished);
        QElapsedTimer sinceTick;
        sinceTick.start();
        QTimer ticks;
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6);
            sinceTick.restart();
        });
        ticks.start(5);
        update.start();
        if (!finished.wait(300000)) {
            state.SkipWithError("the download did not end");
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        growth = std::max(growth, PeakMiB() - before);
    }
    state.SetBytesProcessed(state.iterations() * kSize);
    state.counters["longest_stall_ms"] = longest;
    state.counters["peak_growth_MiB"] = growth;
}

}  // namespace

BENCHMARK(BM_SignedDownloadOverLoopback)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseManualTime();

int main(int argc, char** argv) {
    qunsetenv("http_proxy");
    qunsetenv("HTTP_PROXY");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
