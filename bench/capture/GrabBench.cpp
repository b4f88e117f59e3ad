// Time from the hot key to the new tab's picture, and its parts, on the X server in DISPLAY
// with busy content on the screen; `scrot -o -q 50` in the same run for comparison.
// Besides a grab whose tab is closed before the next one, the way a user works: the tenth grab
// while the nine before it are still open in their tabs, and the first grab after a start.
// And the region grab's first step: from the hot key to the frozen screen shown in its window.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "BusyBackdrop.h"
#include "annotate/TImagePages.h"
#include "annotate/TImageTab.h"
#include "app/GrabWiring.h"
#include "capture/CaptureBackends.h"
#include "capture/GrabCommand.h"
#include "capture/RegionOverlay.h"
#include "capture/tScreenGrab.h"
#include "capture/x11/X11Connection.h"
#include "capture/x11/X11ScreenBackend.h"
#include "documents/AtomicFile.h"
#include "documents/DocumentCommands.h"
#include "documents/DocumentFiles.h"
#include "documents/ImageDocument.h"
#include "documents/JpegCodec.h"
#include "documents/SwCodec.h"
#include "settings/Settings.h"

namespace {

constexpr int kQuality = 50;

struct Program {
    QTemporaryDir folder;
    QTabWidget pageControl;
    TImagePages pages{&pageControl};
    DocumentFiles files;
    Settings settings;
    DocumentCommands commands{pages, files, settings};
    GrabWiring target{pages, files, folder.path() + QLatin1Char('/')};
    tScreenGrab grab;
    GrabCommand command{grab, settings, target};
    RegionOverlay overlay;

    Program() {
        target.prepareForGrabs();
        // The program's start shows the wait cursor while it opens the mail store, so no grab
        // of the program loads the cursor theme (2 ms here): neither does one of this bench.
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        QGuiApplication::restoreOverrideCursor();
        command.setRegionPicker(&overlay);
        pageControl.addTab(new QWidget, QStringLiteral("EMail"));
        Settings::Values v = settings.values();
        v.jpegQuality = kQuality;
        v.captureMode = QString::fromLatin1(GrabCommand::WholeScreen);
        settings.commit(v);
    }
    void closeAllTabs() {
        while (pages.tabCount() > 0) {
            closeNewTab();
        }
    }
    // A user's pace between grabs: what the program does in the background after a grab (the
    // spare screen buffers) has finished, as it has after the second or so between two presses.
    // A fifth of a second at least: closing ten tabs hands their buffers back, and the X server
    // tears down the surplus ones; a grab at once would wait for that behind it, as no person
    // clicking through the tabs' close buttons ever does.
    void userPause() {
        auto* x11 = dynamic_cast<X11ScreenBackend*>(&grab.backend());
        QElapsedTimer paused;
        paused.start();
        for (int i = 0; i < 300; ++i) {
            QCoreApplication::processEvents();
            if ((!x11 || x11->readySegments() >= 2) && paused.elapsed() >= 200) {
                break;
            }
            QThread::msleep(10);
        }
        QCoreApplication::processEvents();
    }
    void closeNewTab() {
        if (pages.tabCount() > 0) {
            TImageTab& tab = pages.Tab(pages.tabCount() - 1);
            const QString file = tab.FileName;
            pages.removeTab(tab);
            QFile::remove(file);
        }
    }
};

Program* g_program = nullptr;

void SetScreenLabel(benchmark::State& state) {
    const QRect desktop = g_program->grab.backend().virtualDesktop();
    state.SetLabel(
        QStringLiteral("%1x%2").arg(desktop.width()).arg(desktop.height()).toStdString());
}

void BM_HotKeyToTabPicture(benchmark::State& state) {
    double copy = 0;
    double write = 0;
    double open = 0;
    for (auto _ : state) {
        if (!g_program->command.grab(CaptureArea::WholeScreen)) {
            state.SkipWithError("the grab failed");
            break;
        }
        state.PauseTiming();
        const GrabCommand::Timings& t = g_program->command.lastTimings();
        copy += t.copy;
        write += t.write;
        open += t.open;
        g_program->closeNewTab();
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["copy_ms"] = copy / n;
    state.counters["encode_write_ms"] = write / n;
    state.counters["open_ms"] = open / n;
    SetScreenLabel(state);
}

void AddTimings(benchmark::State& state, const GrabCommand::Timings& t) {
    state.counters["copy_ms"] += t.copy;
    state.counters["encode_write_ms"] += t.write;
    state.counters["open_ms"] += t.open;
}

void AverageTimings(benchmark::State& state) {
    const double n = static_cast<double>(state.iterations());
    for (const char* name : {"copy_ms", "encode_write_ms", "open_ms"}) {
        state.counters[name] = state.counters[name] / n;
    }
}

// The tenth grab in a row with the nine before it still open in their tabs.
void BM_TenthGrabNineTabsOpen(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        g_program->closeAllTabs();
        for (int i = 0; i < 9; ++i) {
            g_program->userPause();
            g_program->command.grab(CaptureArea::WholeScreen);
        }
        g_program->userPause();
        state.ResumeTiming();
        if (!g_program->command.grab(CaptureArea::WholeScreen)) {
            state.SkipWithError("the grab failed");
            break;
        }
        state.PauseTiming();
        AddTimings(state, g_program->command.lastTimings());
        state.ResumeTiming();
    }
    AverageTimings(state);
    g_program->closeAllTabs();
    SetScreenLabel(state);
}

// Ten grabs in a row, each started 0.1 s after the one before, every tab kept open: a user
// pressing the hot key again and again. The figure is the slowest grab against the median of
// the ten (the goal: none slower than twice the median).
void BM_TenGrabsTenthOfASecondApart(benchmark::State& state) {
    std::vector<double> all;
    std::vector<double> copies;
    std::vector<double> writes;
    double worstRatio = 0;
    int unready = 0;
    for (auto _ : state) {
        state.PauseTiming();
        g_program->closeAllTabs();
        g_program->userPause();
        std::vector<double> run;
        QElapsedTimer pace;
        pace.start();
        for (int i = 0; i < 10; ++i) {
            while (pace.nsecsElapsed() < qint64{i} * 100'000'000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                QThread::usleep(500);
            }
            if (auto* x11 = dynamic_cast<X11ScreenBackend*>(&g_program->grab.backend());
                x11 && x11->readySegments() == 0) {
                ++unready;
            }
            QElapsedTimer one;
            one.start();
            if (!g_program->command.grab(CaptureArea::WholeScreen)) {
                state.SkipWithError("the grab failed");
                break;
            }
            run.push_back(one.nsecsElapsed() / 1e6);
            copies.push_back(g_program->command.lastTimings().copy);
            writes.push_back(g_program->command.lastTimings().write);
        }
        state.ResumeTiming();
        std::vector<double> sorted = run;
        std::sort(sorted.begin(), sorted.end());
        const double median = (sorted[4] + sorted[5]) / 2;
        worstRatio = std::max(worstRatio, sorted.back() / median);
        all.insert(all.end(), run.begin(), run.end());
    }
    std::sort(all.begin(), all.end());
    state.counters["grab_median_ms"] = all[all.size() / 2];
    state.counters["grab_max_ms"] = all.back();
    state.counters["worst_max_over_median"] = worstRatio;
    // Grabs that found no shared-memory buffer ready and copied the slow way.
    state.counters["no_buffer_ready"] = unready;
    // Where the slowest grab's time went: the screen copy, or the encoding and the write.
    std::sort(copies.begin(), copies.end());
    std::sort(writes.begin(), writes.end());
    state.counters["copy_median_ms"] = copies[copies.size() / 2];
    state.counters["copy_max_ms"] = copies.back();
    state.counters["encode_write_median_ms"] = writes[writes.size() / 2];
    state.counters["encode_write_max_ms"] = writes.back();
    state.counters["slower_than_2x"] = static_cast<double>(std::count_if(
        all.begin(), all.end(), [&](double v) { return v > 2 * all[all.size() / 2]; }));
    g_program->closeAllTabs();
    SetScreenLabel(state);
}

// The first grab of a program just started: a new grab component (its screen buffers made in
// the background), pressed a moment later (pause) or at once (0), as `--grab` at start does.
void BM_FirstGrabAfterStart(benchmark::State& state) {
    const bool pause = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        g_program->closeAllTabs();
        auto fresh = std::make_unique<Program>();
        if (pause) {
            fresh->userPause();
        }
        state.ResumeTiming();
        if (!fresh->command.grab(CaptureArea::WholeScreen)) {
            state.SkipWithError("the grab failed");
            break;
        }
        state.PauseTiming();
        AddTimings(state, fresh->command.lastTimings());
        fresh->closeAllTabs();
        fresh.reset();
        state.ResumeTiming();
    }
    AverageTimings(state);
    SetScreenLabel(state);
}

// Waits until the overlay has painted the frozen screen and the X server has taken the
// pixels (a round trip: the server answers only after every request sent before).
bool WaitUntilShown(const bool& shown) {
    QElapsedTimer limit;
    limit.start();
    while (!shown && limit.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    xcb_connection_t* connection = X11Connection::Application().connection;
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return shown;
}

void PressEscape(RegionOverlay& overlay) {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&overlay, &escape);
    while (g_program->command.waiting()) {
        QCoreApplication::processEvents();
    }
}

// From the hot key to the frozen screen on the display, ready for the drag: the screen copy,
// then the overlay mapped, exposed and painted. Each repetition ends with Esc and a user's
// pause. Arg 0: the overlay window made once and shown again, as from the second region grab
// of a run on; 1: a new overlay each time, as for the first region grab after a start.
void BM_HotKeyToRegionOverlay(benchmark::State& state) {
    const bool fresh = state.range(0) != 0;
    double copy = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<RegionOverlay> own;
        RegionOverlay* overlay = &g_program->overlay;
        if (fresh) {
            own = std::make_unique<RegionOverlay>();
            overlay = own.get();
            g_program->command.setRegionPicker(overlay);
        }
        bool shown = false;
        const QMetaObject::Connection watch =
            QObject::connect(overlay, &RegionOverlay::shown, [&shown] { shown = true; });
        g_program->userPause();
        state.ResumeTiming();
        g_program->command.grab(CaptureArea::Region);
        if (!WaitUntilShown(shown)) {
            state.SkipWithError("the frozen screen was not shown");
            break;
        }
        state.PauseTiming();
        copy += g_program->command.lastTimings().copy;
        QObject::disconnect(watch);
        PressEscape(*overlay);
        g_program->command.setRegionPicker(&g_program->overlay);
        state.ResumeTiming();
    }
    state.counters["copy_ms"] = copy / static_cast<double>(state.iterations());
    SetScreenLabel(state);
}

void BM_ScreenCopy(benchmark::State& state) {
    for (auto _ : state) {
        g_program->grab.GrabDesktop();
        benchmark::DoNotOptimize(g_program->grab.TheBMP.constBits());
        g_program->grab.FreeBitmap();
    }
    SetScreenLabel(state);
}

QImage Desktop() {
    g_program->grab.GrabDesktop();
    QImage picture = g_program->grab.TheBMP;
    g_program->grab.FreeBitmap();
    return picture;
}

void BM_Encode(benchmark::State& state) {
    const QImage picture = Desktop();
    qint64 bytes = 0;
    for (auto _ : state) {
        bytes = JpegCodec::Encode(picture, kQuality).size();
    }
    state.counters["jpeg_kb"] = static_cast<double>(bytes) / 1024.0;
    SetScreenLabel(state);
}

void BM_Write(benchmark::State& state) {
    const QByteArray jpeg = JpegCodec::Encode(Desktop(), kQuality);
    const QString path = g_program->folder.filePath(QStringLiteral("write.sw"));
    for (auto _ : state) {
        AtomicFile::Write(path, SwCodec::Encode(jpeg, {}));
    }
    QFile::remove(path);
    SetScreenLabel(state);
}

void BM_Open(benchmark::State& state) {
    const QString path = g_program->folder.filePath(QStringLiteral("open.sw"));
    ImageDocument::WriteCaptureDocument(path, Desktop(), kQuality);
    for (auto _ : state) {
        g_program->commands.OpenImageDocument(path);
        state.PauseTiming();
        TImageTab& tab = g_program->pages.Tab(g_program->pages.tabCount() - 1);
        g_program->pages.removeTab(tab);
        state.ResumeTiming();
    }
    QFile::remove(path);
    SetScreenLabel(state);
}

void BM_ScrotProcess(benchmark::State& state) {
    const QString path = g_program->folder.filePath(QStringLiteral("scrot.jpg"));
    for (auto _ : state) {
        if (QProcess::execute(QStringLiteral("scrot"), {QStringLiteral("-o"), QStringLiteral("-q"),
                                                        QStringLiteral("50"), path}) != 0) {
            state.SkipWithError("scrot failed");
            break;
        }
    }
    SetScreenLabel(state);
}

// The spread as the fastest and the slowest repetition, beside mean, median and deviation.
void Spread(benchmark::internal::Benchmark* b) {
    b->ComputeStatistics(
        "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
    b->ComputeStatistics(
        "max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
    b->ReportAggregatesOnly(true);
}

void Configure(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(25);
    Spread(b);
}

// Each repetition makes ten grabs (or a new program) around the one it times.
void ConfigureLong(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(10);
    Spread(b);
}

BENCHMARK(BM_HotKeyToTabPicture)->Apply(Configure);
BENCHMARK(BM_TenthGrabNineTabsOpen)->Apply(ConfigureLong);
BENCHMARK(BM_TenGrabsTenthOfASecondApart)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(BM_FirstGrabAfterStart)->Arg(1)->Arg(0)->Apply(ConfigureLong);
BENCHMARK(BM_HotKeyToRegionOverlay)->Arg(0)->Arg(1)->Apply(Configure);
BENCHMARK(BM_ScreenCopy)->Apply(Configure);
BENCHMARK(BM_Encode)->Apply(Configure);
BENCHMARK(BM_Write)->Apply(Configure);
BENCHMARK(BM_Open)->Apply(Configure);
BENCHMARK(BM_ScrotProcess)->Apply(Configure);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (!CaptureBackends::HasX11()) {
        qWarning("bench_capture needs an X server (run it through run-grab-bench.sh)");
        return 1;
    }
    BusyBackdrop backdrop(QGuiApplication::primaryScreen()->size());
    backdrop.show();
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    Program program;
    g_program = &program;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_program = nullptr;
    return 0;
}
