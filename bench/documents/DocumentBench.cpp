// Writing and reading an image document against the bare TurboJPEG encode plus decode of the
// same pixels, and the time from OpenImageDocument to a tab whose picture is ready. A saved
// document waits for the disk, so its fair yardstick also writes and fsyncs the JPEG's bytes:
// BM_SavedDocumentAgainstFairYardstick times the two in turns and gives their ratio.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTabWidget>
#include <QTemporaryDir>

#include "annotate/TImagePages.h"
#include "annotate/TImageTab.h"
#include "documents/DocumentCommands.h"
#include "documents/DocumentFiles.h"
#include "documents/ImageDocument.h"
#include "settings/Settings.h"
#include "util/ColorValue.h"
#include "util/TempFolder.h"

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <vector>

namespace {

constexpr int kQuality = 50;
constexpr int kComments = 20;

QTemporaryDir* g_dir = nullptr;

// Flat window areas, title bars, rows of text and a photo-like gradient: what grabs look like.
QImage ScreenLikePicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(236, 236, 236));
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, width, height);
    sky.setColorAt(0, QColor(20, 80, 160));
    sky.setColorAt(1, QColor(200, 120, 60));
    painter.fillRect(QRect(width / 2, height / 8, width / 3, height / 3), sky);
    for (int w = 0; w < 4; ++w) {
        const QRect frame(40 + w * width / 5, 60 + w * 90, width / 3, height / 2);
        painter.fillRect(frame, Qt::white);
        painter.fillRect(frame.left(), frame.top(), frame.width(), 28, QColor(50, 90, 170));
        painter.setPen(Qt::black);
        for (int line = 0; line * 18 + 50 < frame.height(); ++line) {
            painter.drawText(
                frame.left() + 8, frame.top() + 50 + line * 18,
                QStringLiteral("Line %1 of some window text, File Edit View Help").arg(line));
        }
    }
    painter.fillRect(0, height - 40, width, 40, QColor(30, 30, 40));
    return picture;
}

void AddComments(TImageTab& tab) {
    for (int i = 0; i < kComments; ++i) {
        const int x = 60 + (i * 173) % (tab.CleanImage.width() - 300);
        const int y = 60 + (i * 97) % (tab.CleanImage.height() - 200);
        tab.Comments.push_back(std::make_unique<TComment>(
            QPoint(x, y), QPoint(x + 80, y + 60),
            QStringLiteral("Comment %1: the button \r\r\nhere does not respond").arg(i),
            CommentStyle{2, ColorValue::clRed, ColorValue::clBlack,
                         i % 2 ? ColorValue::clWhite : ColorValue::clNone,
                         QStringLiteral("DejaVu Sans"), 10}));
    }
}

QSize SizeOf(const benchmark::State& state) {
    return {static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
}

void BM_RawTurboJpegEncodeDecode(benchmark::State& state) {
    const QImage picture = ScreenLikePicture(SizeOf(state).width(), SizeOf(state).height());
    tjhandle compressor = tjInitCompress();
    tjhandle decompressor = tjInitDecompress();
    QImage decoded(picture.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        unsigned char* jpeg = nullptr;
        unsigned long size = 0;
        tjCompress2(compressor, picture.constBits(), picture.width(),
                    static_cast<int>(picture.bytesPerLine()), picture.height(), TJPF_BGRX, &jpeg,
                    &size, TJSAMP_420, kQuality, 0);
        tjDecompress2(decompressor, jpeg, size, decoded.bits(), decoded.width(),
                      static_cast<int>(decoded.bytesPerLine()), decoded.height(), TJPF_BGRX, 0);
        tjFree(jpeg);
        benchmark::DoNotOptimize(decoded.constBits());
    }
    tjDestroy(compressor);
    tjDestroy(decompressor);
}

// The same, but each decode makes a new picture, as a reader that hands the picture on must.
void BM_RawTurboJpegEncodeDecodeFreshPicture(benchmark::State& state) {
    const QImage picture = ScreenLikePicture(SizeOf(state).width(), SizeOf(state).height());
    tjhandle compressor = tjInitCompress();
    tjhandle decompressor = tjInitDecompress();
    for (auto _ : state) {
        unsigned char* jpeg = nullptr;
        unsigned long size = 0;
        tjCompress2(compressor, picture.constBits(), picture.width(),
                    static_cast<int>(picture.bytesPerLine()), picture.height(), TJPF_BGRX, &jpeg,
                    &size, TJSAMP_420, kQuality, 0);
        QImage decoded(picture.size(), QImage::Format_RGB32);
        tjDecompress2(decompressor, jpeg, size, decoded.bits(), decoded.width(),
                      static_cast<int>(decoded.bytesPerLine()), decoded.height(), TJPF_BGRX, 0);
        tjFree(jpeg);
        benchmark::DoNotOptimize(decoded.constBits());
    }
    tjDestroy(compressor);
    tjDestroy(decompressor);
}

// The yardstick of a saved document: encode, decode into a new picture (as a reader that
// hands it on must), and the JPEG's bytes written to a file and fsynced. Gives the time of the
// write and fsync.
double FairYardstick(tjhandle compressor, tjhandle decompressor, const QImage& picture,
                     const QByteArray& path) {
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    tjCompress2(compressor, picture.constBits(), picture.width(),
                static_cast<int>(picture.bytesPerLine()), picture.height(), TJPF_BGRX, &jpeg, &size,
                TJSAMP_420, kQuality, 0);
    QElapsedTimer disk;
    disk.start();
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool written =
        fd >= 0 && ::write(fd, jpeg, size) == static_cast<ssize_t>(size) && ::fsync(fd) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    const double diskMs = disk.nsecsElapsed() / 1e6;
    QImage decoded(picture.size(), QImage::Format_RGB32);
    tjDecompress2(decompressor, jpeg, size, decoded.bits(), decoded.width(),
                  static_cast<int>(decoded.bytesPerLine()), decoded.height(), TJPF_BGRX, 0);
    tjFree(jpeg);
    benchmark::DoNotOptimize(decoded.constBits());
    if (!written) {
        qFatal("the yardstick could not write %s", path.constData());
    }
    return diskMs;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A saved (fsynced) document written and read back, and the fair yardstick, in turns so the
// load of the machine falls on both alike. The figure: the ratio of their medians.
void BM_SavedDocumentAgainstFairYardstick(benchmark::State& state) {
    TImageTab tab;
    tab.CleanImage = ScreenLikePicture(SizeOf(state).width(), SizeOf(state).height());
    AddComments(tab);
    const QString path = g_dir->filePath(QStringLiteral("bench-saved.sw"));
    const QByteArray yardstickPath = QFile::encodeName(g_dir->filePath(QStringLiteral("raw.jpg")));
    tjhandle compressor = tjInitCompress();
    tjhandle decompressor = tjInitDecompress();
    std::vector<double> ours;
    std::vector<double> oursWrite;
    std::vector<double> yardstick;
    std::vector<double> yardstickDisk;
    std::vector<double> painting;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        ImageDocument::WriteImageDocument(tab, path, kQuality);
        oursWrite.push_back(timer.nsecsElapsed() / 1e6);
        TImageTab loaded;
        ImageDocument::ReadImageDocument(loaded, path);
        benchmark::DoNotOptimize(loaded.Image.constBits());
        ours.push_back(timer.nsecsElapsed() / 1e6);
        // Reading leaves the comments to be painted when the tab is first shown: what that
        // costs, outside both figures.
        timer.restart();
        benchmark::DoNotOptimize(loaded.ShownImage().constBits());
        painting.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        yardstickDisk.push_back(
            FairYardstick(compressor, decompressor, tab.CleanImage, yardstickPath));
        yardstick.push_back(timer.nsecsElapsed() / 1e6);
    }
    tjDestroy(compressor);
    tjDestroy(decompressor);
    state.counters["saved_median_ms"] = Median(ours);
    state.counters["yardstick_median_ms"] = Median(yardstick);
    state.counters["ratio"] = Median(ours) / Median(yardstick);
    // Where the time goes: our write (encode, the two waits for the disk) and the yardstick's
    // write and fsync.
    state.counters["saved_write_ms"] = Median(oursWrite);
    state.counters["yardstick_write_fsync_ms"] = Median(yardstickDisk);
    state.counters["first_show_painting_ms"] = Median(painting);
}

void BM_WriteAndReadDocument(benchmark::State& state) {
    TImageTab tab;
    tab.CleanImage = ScreenLikePicture(SizeOf(state).width(), SizeOf(state).height());
    AddComments(tab);
    const QString path = g_dir->filePath(QStringLiteral("bench.sw"));
    for (auto _ : state) {
        ImageDocument::WriteImageDocument(tab, path, kQuality);
        TImageTab loaded;
        ImageDocument::ReadImageDocument(loaded, path);
        benchmark::DoNotOptimize(loaded.Image.constBits());
    }
}

// The same for a grab's working document (no comments, scratch: not waited onto the disk).
void BM_WriteAndReadWorkingDocument(benchmark::State& state) {
    const QImage picture = ScreenLikePicture(SizeOf(state).width(), SizeOf(state).height());
    const QString path = g_dir->filePath(QStringLiteral("bench-working.sw"));
    for (auto _ : state) {
        ImageDocument::WriteCaptureDocument(path, picture, kQuality);
        TImageTab loaded;
        ImageDocument::ReadImageDocument(loaded, path);
        benchmark::DoNotOptimize(loaded.Image.constBits());
    }
}

void BM_WriteDocument(benchmark::State& state) {
    TImageTab tab;
    tab.CleanImage = ScreenLikePicture(SizeOf(state).width(), SizeOf(state).height());
    AddComments(tab);
    const QString path = g_dir->filePath(QStringLiteral("bench-write.sw"));
    for (auto _ : state) {
        ImageDocument::WriteImageDocument(tab, path, kQuality);
    }
}

void BM_ReadDocument(benchmark::State& state) {
    TImageTab tab;
    tab.CleanImage = ScreenLikePicture(SizeOf(state).width(), SizeOf(state).height());
    AddComments(tab);
    const QString path = g_dir->filePath(QStringLiteral("bench-read.sw"));
    ImageDocument::WriteImageDocument(tab, path, kQuality);
    for (auto _ : state) {
        TImageTab loaded;
        ImageDocument::ReadImageDocument(loaded, path);
        benchmark::DoNotOptimize(loaded.Image.constBits());
    }
}

// From the command to a tab on screen whose Image holds the picture with its comments.
void BM_OpenImageDocument(benchmark::State& state) {
    TImageTab source;
    source.CleanImage = ScreenLikePicture(SizeOf(state).width(), SizeOf(state).height());
    AddComments(source);
    const QString path = g_dir->filePath(QStringLiteral("bench-open.sw"));
    ImageDocument::WriteImageDocument(source, path, kQuality);
    QTabWidget tabs;
    tabs.addTab(new QWidget, QStringLiteral("EMail"));
    TImagePages pages(&tabs);
    DocumentFiles files;
    Settings settings;
    DocumentCommands commands(pages, files, settings);
    for (auto _ : state) {
        TImageTab& tab = commands.OpenImageDocument(path);
        benchmark::DoNotOptimize(tab.ShownImage().constBits());
        state.PauseTiming();
        pages.removeTab(tab);
        state.ResumeTiming();
    }
}

#define SHOTWIRE_SIZES Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond)
BENCHMARK(BM_RawTurboJpegEncodeDecode)->SHOTWIRE_SIZES;
BENCHMARK(BM_RawTurboJpegEncodeDecodeFreshPicture)->SHOTWIRE_SIZES;
BENCHMARK(BM_SavedDocumentAgainstFairYardstick)->SHOTWIRE_SIZES->Iterations(21)->UseRealTime();
BENCHMARK(BM_WriteAndReadDocument)->SHOTWIRE_SIZES;
BENCHMARK(BM_WriteAndReadWorkingDocument)->SHOTWIRE_SIZES;
BENCHMARK(BM_WriteDocument)->SHOTWIRE_SIZES;
BENCHMARK(BM_ReadDocument)->SHOTWIRE_SIZES;
BENCHMARK(BM_OpenImageDocument)->Args({3840, 2160})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;  // on the same disk as the system temporary folder
    g_dir = &dir;
    QString error;
    TempFolder::prepare(dir.path(), &error);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
