// Resident memory of the whole main window after ten whole-screen grabs, and after their tabs
// are closed again, on the X server in DISPLAY. The figures are counters in MB; the time is
// only the grabs' and not the point.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>

#include "annotate/TImagePages.h"
#include "app/MainWiring.h"
#include "app/TfrmMain.h"
#include "capture/CaptureBackends.h"
#include "common/SilentPrompts.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "settings/TfrmEmailProperties.h"
#include "util/TempFolder.h"

namespace {

constexpr int kGrabs = 10;

// The user answers Yes to "Are you sure you want to delete this image?".
double ResidentMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    return -1;
}

void Settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
    }
}

void BM_TenGrabsClosed(benchmark::State& state) {
    QTemporaryDir dir;
    SettingsStore store(
        std::make_unique<QSettings>(dir.filePath(QStringLiteral("s.conf")), QSettings::IniFormat));
    Settings settings;
    TfrmEmailProperties editor(settings.accounts());
    MainWiring m(settings, &store);
    TfrmMain& w = m.window();
    m.InitMain(editor, nullptr);
    // As the user sees it: the window fills the screen, so every picture is painted at full size.
    w.setGeometry(QGuiApplication::primaryScreen()->geometry());
    w.show();
    Settle();
    const double idle = ResidentMb();
    double open = 0;
    double closed = 0;
    double again = 0;
    for (auto _ : state) {
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < kGrabs; ++i) {
                w.HKHotKey(CaptureArea::WholeScreen);
                Settle();
            }
            open = ResidentMb();
            while (m.pages().tabCount() > 0) {
                m.pages().activateTab(0);
                m.pages().closeCurrentTab();
                Settle();
            }
            (round == 0 ? closed : again) = ResidentMb();
        }
    }
    state.counters["idle_mb"] = idle;
    state.counters["ten_open_mb"] = open;
    state.counters["closed_mb"] = closed;
    state.counters["closed_again_mb"] = again;
    const QSize screen = QGuiApplication::primaryScreen()->size();
    state.SetLabel(QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()).toStdString());
}

BENCHMARK(BM_TenGrabsClosed)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (!CaptureBackends::HasX11()) {
        qWarning("bench_tab_memory needs an X server (run it through run-tab-memory-bench.sh)");
        return 1;
    }
    QString error;
    QTemporaryDir temp;
    TempFolder::prepare(temp.path(), &error);
    SilentPrompts prompts(SilentPrompts::yes);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
