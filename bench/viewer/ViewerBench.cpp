// The message view on a stored message whose one zip attachment holds fifty 4K screenshot-like
// JPEGs: from FormShow to every thumbnail shown, against djpeg -scale 1/8 run on the same fifty
// files one after another. Also the view's peak resident memory: the peak is reset just before
// the view opens (/proc/self/clear_refs) and read from VmHWM when its last thumbnail is in.
// And the window's longest stall while a zip of 100,000 small entries (none a picture) is
// gathered and looked through: the largest gap between the ticks of a 5 ms timer.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <optional>

#include "common/MemoryDataPath.h"
#include "common/PeakMemory.h"
#include "common/SilentPrompts.h"
#include "documents/JpegCodec.h"
#include "mailstore/DataPathSetting.h"
#include "mailstore/TSWDM.h"
#include "viewer/TfrmEditMessage.h"

namespace {

constexpr int kPictures = 50;
constexpr int kWidth = 3840;
constexpr int kHeight = 2160;

// A desktop-like picture: flat panels, title bars, rows of text, a photo-like gradient.
QImage Screenshot(int seed) {
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    picture.fill(QColor(236, 236, 240));
    QPainter painter(&picture);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 22));
    for (int w = 0; w < 6; ++w) {
        const QRect window(80 + w * 560 + seed * 7, 90 + (w % 3) * 600, 900, 700);
        painter.fillRect(window, Qt::white);
        painter.fillRect(QRect(window.topLeft(), QSize(window.width(), 44)),
                         QColor(40 + w * 30, 80, 160 - seed));
        for (int line = 0; line < 18; ++line) {
            painter.setPen(QColor(20, 20, 20 + line * 5));
            painter.drawText(window.x() + 20, window.y() + 90 + line * 34,
                             QStringLiteral("Row %1 of window %2, picture %3: the quick brown fox")
                                 .arg(line)
                                 .arg(w)
                                 .arg(seed));
        }
    }
    QLinearGradient gradient(0, 0, 900, 600);
    gradient.setColorAt(0, QColor(seed * 5 % 255, 120, 60));
    gradient.setColorAt(1, QColor(30, 60, 200));
    painter.fillRect(QRect(2700, 1300, 900, 600), gradient);
    return picture;
}

// Built once per process: fifty JPEGs in a temporary folder, a zip holding them, and a zip of
// 100,000 text entries; the folder and all three files go when the fixture is destroyed at exit.
struct Fixture {
    QTemporaryDir work;
    QStringList jpegs;
    QString zip;
    QString manyEntries;

    Fixture() {
        for (int i = 0; i < kPictures; ++i) {
            const QString path =
                work.filePath(QStringLiteral("shot%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(JpegCodec::Encode(Screenshot(i), 50));
            jpegs << path;
        }
        zip = work.filePath(QStringLiteral("images.zip"));
        // -j stores each entry under its bare file name, without the temporary folder's path.
        QProcess::execute(QStringLiteral("zip"),
                          QStringList{QStringLiteral("-q"), QStringLiteral("-j"), zip} + jpegs);
        manyEntries = work.filePath(QStringLiteral("many.zip"));
        // Python's zipfile module writes the 100,000 entries, all with the same short text.
        QProcess::execute(
            QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, zipfile\n"
                            "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                            "    for i in range(100000):\n"
                            "        z.writestr('note%06d.txt' % i, 'not a picture')\n"),
             manyEntries});
    }
};

// A function-local static, so the fixture is built on the first call. main makes that call after
// the QApplication exists, which drawing text needs, and before any benchmark, so no iteration
// pays for building the files.
Fixture& Files() {
    static Fixture fixture;
    return fixture;
}

// Wall time for djpeg to decode all fifty files at one eighth scale, one process at a time, with
// process start-up included; the decoded output is discarded.
double DjpegMs() {
    QElapsedTimer timer;
    timer.start();
    for (const QString& path : Files().jpegs) {
        QProcess djpeg;
        djpeg.setStandardOutputFile(QProcess::nullDevice());
        djpeg.start(QStringLiteral("djpeg"),
                    {QStringLiteral("-scale"), QStringLiteral("1/8"), path});
        djpeg.waitForFinished(-1);
    }
    return timer.nsecsElapsed() / 1e6;
}

double PeakMiB() {
    return static_cast<double>(PeakMemory::peakKiB()) / 1024.0;
}

void ResetPeak() {
    PeakMemory::resetPeak();
}

// A fresh store holding one Outbox message with the archive as its attachment.
struct OneMessage {
    SilentPrompts prompts{SilentPrompts::defaultButton};
    MemoryDataPath dataPath;
    QTemporaryDir data;
    QTemporaryDir temp;
    TSWDM store{prompts, dataPath, temp.path()};
    qint64 id = 0;

    explicit OneMessage(const QString& archive) {
        store.database().connect(data.path());
        store.database().create();
        store.openTables();
        MailMessage message;
        message.subject = QStringLiteral("Archive");
        message.parts << MailPart{MailPart::Kind::TemporaryAttachment, archive, archive, {}};
        id = store.storeMessage(TSWDM::MailTable::Outbox, message).value();
    }
};

// In each iteration the djpeg baseline runs first, outside the timer. Pending events are then
// drained and the peak reset, so neither the baseline nor earlier work shows in the view's
// numbers.
void BM_MessageViewFiftyScreenshots(benchmark::State& state) {
    OneMessage one(Files().zip);
    TSWDM& store = one.store;
    const qint64 id = one.id;
    double djpegTotal = 0;
    double viewTotal = 0;
    double peak = 0;
    int count = 0;
    for (auto _ : state) {
        djpegTotal += DjpegMs();
        QCoreApplication::processEvents();
        ResetPeak();
        QElapsedTimer timer;
        timer.start();
        {
            TfrmEditMessage view(store, TSWDM::MailTable::Outbox, id);
            bool shown = false;
            QObject::connect(&view, &TfrmEditMessage::imagesShown, [&] { shown = true; });
            view.show();
            // qWaitFor keeps processing events while it waits, and that is what lets the view's
            // work run and the thumbnails arrive.
            if (!QTest::qWaitFor([&] { return shown; }, 120000)) {
                state.SkipWithError("the thumbnails did not arrive");
            }
            // repaint paints at once, so view_ms includes drawing the thumbnails, not only making
            // them.
            view.repaint();
            viewTotal += timer.nsecsElapsed() / 1e6;
            peak = std::max(peak, PeakMiB());
            if (view.thumbnails().size() != kPictures) {
                state.SkipWithError("not every picture became a thumbnail");
            }
        }
        ++count;
        // This is read after the block, so the iteration time also includes destroying the view,
        // which view_ms leaves out.
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
    // These are averages per iteration plus the ratio of the totals: views of 300 ms against djpeg
    // runs of 600 ms give a ratio of 0.5. count is at least 1 because three iterations are fixed
    // below.
    state.counters["djpeg_ms"] = djpegTotal / count;
    state.counters["view_ms"] = viewTotal / count;
    state.counters["ratio"] = viewTotal / djpegTotal;
    state.counters["peak_MiB"] = peak;
}

// The stall counter keeps the largest tick gap over both iterations. Timing of gaps starts after
// the view is constructed, so construction is in the iteration time but not in the stall.
void BM_WindowStallWithHundredThousandEntries(benchmark::State& state) {
    OneMessage one(Files().manyEntries);
    double longest = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        TfrmEditMessage view(one.store, TSWDM::MailTable::Outbox, one.id);
        bool shown = false;
        QObject::connect(&view, &TfrmEditMessage::imagesShown, [&] { shown = true; });
        QElapsedTimer sinceTick;
        sinceTick.start();
        QTimer ticks;
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6);
            sinceTick.restart();
        });
        // Started just before show, so the first gap measured includes whatever show does
        // synchronously.
        ticks.start(5);
        view.show();
        if (!QTest::qWaitFor([&] { return shown; }, 300000)) {
            state.SkipWithError("the view did not finish");
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
    state.counters["longest_stall_ms"] = longest;
}

}  // namespace

BENCHMARK(BM_WindowStallWithHundredThousandEntries)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseManualTime();

BENCHMARK(BM_MessageViewFiftyScreenshots)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();

int main(int argc, char** argv) {
    // The offscreen platform lets the windows be created and painted with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    QApplication app(argc, argv);
    Files();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
