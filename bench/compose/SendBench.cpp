// Packing and sending ten 4K screenshots, each against a yardstick measured in the same run:
//  - packing ten screenshot JPEGs into a zip, against "zip -q" of the same files;
//  - BuildMessage of ten 4K tabs with Format 1, from the call to the stored Outbox row,
//    against ten single-threaded TurboJPEG encodes of the same pictures written to files
//    plus "zip -q" of the results.
// The tabs stay open between iterations, as they do for a user who sends again.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThreadPool>
#include <memory>

#include "annotate/TImagePages.h"
#include "annotate/TImageTab.h"
#include "common/MemoryDataPath.h"
#include "common/SilentPrompts.h"
#include "compose/MessageBuilder.h"
#include "compose/RecipientChooser.h"
#include "compose/RecipientsField.h"
#include "compose/ZipArchive.h"
#include "documents/JpegCodec.h"
#include "mailstore/DataPathSetting.h"
#include "mailstore/TSWDM.h"
#include "settings/Settings.h"

namespace {

// Each picture is 3840 by 2160, and the seed passed to screenshot() makes the ten pictures differ
// from one another.
constexpr int kWidth = 3840;
constexpr int kHeight = 2160;
constexpr int kPictures = 10;
constexpr int kQuality = 50;  // the setting's default

// A desktop: a gradient, a few windows with title bars and lines of text, some icons.
QImage screenshot(int seed) {
    // On little-endian machines Format_RGB32 keeps each pixel as the bytes B, G, R, X in memory,
    // which is the layout that TJPF_BGRX in singleThreadEncode reads.
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, kWidth, kHeight);
    // The hue moves 37 degrees per seed, modulo 360. For seed 3 the gradient starts at hue 111 and
    // ends at hue 231.
    sky.setColorAt(0, QColor::fromHsv((seed * 37) % 360, 120, 200));
    sky.setColorAt(1, QColor::fromHsv((seed * 37 + 120) % 360, 160, 90));
    p.fillRect(image.rect(), sky);
    QFont font(QStringLiteral("DejaVu Sans"), 11);
    p.setFont(font);
    for (int w = 0; w < 4; ++w) {
        // Each window sits 700 pixels right and 380 pixels down from the one before, plus 13
        // pixels per seed. Window 3 of seed 0 spans x 2300 to 3900 and y 1290 to 2390, so the
        // painter clips it at the image edge.
        const QRect frame(200 + w * 700 + seed * 13, 150 + w * 380, 1600, 1100);
        p.fillRect(frame, QColor(250, 250, 248));
        p.fillRect(QRect(frame.topLeft(), QSize(frame.width(), 36)), QColor(60, 90, 150));
        p.setPen(Qt::white);
        p.drawText(frame.adjusted(12, 6, 0, 0), QStringLiteral("Window %1 - report.txt").arg(w));
        p.setPen(QColor(30, 30, 30));
        for (int line = 0; line < 50; ++line) {
            p.drawText(frame.left() + 16, frame.top() + 60 + line * 20,
                       QStringLiteral("%1  The save button does nothing when the document is new; "
                                      "status %2, value %3")
                           .arg(line + 1)
                           .arg(seed * 1000 + line)
                           .arg((line * 7919 + seed) % 10007));
        }
    }
    for (int i = 0; i < 12; ++i) {
        p.fillRect(QRect(40, 60 + i * 120, 64, 64), QColor::fromHsv((i * 30) % 360, 200, 220));
    }
    return image;
}

// This encodes on the calling thread with 4:2:0 subsampling at kQuality. Creating and destroying
// the handle on every call is counted in the yardstick's time.
QByteArray singleThreadEncode(const QImage& picture) {
    tjhandle handle = tjInitCompress();
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    tjCompress2(handle, picture.constBits(), picture.width(), int(picture.bytesPerLine()),
                picture.height(), TJPF_BGRX, &buffer, &size, TJSAMP_420, kQuality, 0);
    // The QByteArray copies the JPEG before tjFree releases TurboJPEG's buffer.
    QByteArray jpeg(reinterpret_cast<const char*>(buffer), qsizetype(size));
    tjFree(buffer);
    tjDestroy(handle);
    return jpeg;
}

// The old archive is removed first because zip adds to an existing archive instead of replacing
// it. The -j option stores the files without their folders.
void zipQ(const QString& archive, const QStringList& files) {
    QFile::remove(archive);
    QProcess zip;
    zip.start(QStringLiteral("zip"),
              QStringList{QStringLiteral("-q"), QStringLiteral("-j"), archive} + files);
    zip.waitForFinished(-1);
}

// Built once on the first call to get() and shared by every benchmark, so drawing and encoding the
// pictures stay outside all timings. The files are named screen01.jpg to screen10.jpg and live in
// a temporary folder that is removed when the program exits.
struct Pictures {
    Pictures() {
        for (int i = 0; i < kPictures; ++i) {
            images.append(screenshot(i));
            const QString path =
                dir.filePath(QStringLiteral("screen%1.jpg").arg(i + 1, 2, 10, QLatin1Char('0')));
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(JpegCodec::Encode(images.last(), kQuality));
            jpegs.append(path);
        }
    }
    static Pictures& get() {
        static Pictures pictures;
        return pictures;
    }
    QTemporaryDir dir;
    QList<QImage> images;
    QStringList jpegs;
};

void BM_PackTenJpegs(benchmark::State& state) {
    Pictures& pictures = Pictures::get();
    QThreadPool pool;
    ZipArchive zip(pool);
    const QString archive = pictures.dir.filePath(QStringLiteral("ours.zip"));
    // Every iteration packs onto the same path, and zip_bytes reports the archive's size after the
    // last iteration.
    for (auto _ : state) {
        zip.pack(archive, pictures.jpegs);
    }
    state.counters["zip_bytes"] = double(QFileInfo(archive).size());
}
BENCHMARK(BM_PackTenJpegs)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

void BM_ZipQTenJpegs(benchmark::State& state) {
    Pictures& pictures = Pictures::get();
    const QString archive = pictures.dir.filePath(QStringLiteral("theirs.zip"));
    for (auto _ : state) {
        zipQ(archive, pictures.jpegs);
    }
    state.counters["zip_bytes"] = double(QFileInfo(archive).size());
}
BENCHMARK(BM_ZipQTenJpegs)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

// Each iteration runs the ten encodes one after another, writes the ten files, then makes one zip
// run. The figure is their sum, with no parallel work.
void BM_TenTurboJpegEncodesPlusZipQ(benchmark::State& state) {
    Pictures& pictures = Pictures::get();
    QTemporaryDir out;
    for (auto _ : state) {
        QStringList files;
        for (int i = 0; i < kPictures; ++i) {
            const QString path = out.filePath(QStringLiteral("s%1.jpg").arg(i));
            QFile::remove(path);
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(singleThreadEncode(pictures.images.at(i)));
            files.append(path);
        }
        zipQ(out.filePath(QStringLiteral("all.zip")), files);
    }
}
BENCHMARK(BM_TenTurboJpegEncodesPlusZipQ)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5);

// Answers at once with a single address, so choosing recipients opens no dialog.
class OneRecipient : public RecipientChooser {
  public:
    std::optional<QStringList> chooseRecipients(QWidget*) override {
        return QStringList{QStringLiteral("bob@example.org")};
    }
};

void BM_BuildMessageTenTabsFormat1(benchmark::State& state) {
    Pictures& pictures = Pictures::get();
    // Every prompt is answered Ok, so no question can block the event loop.
    SilentPrompts prompts([](const Prompts::Message&) { return Prompts::Button::Ok; });
    MemoryDataPath dataPath;
    QTemporaryDir data;
    QTemporaryDir temp;
    // The store gets a new database in its own temporary folder, which is created before the
    // tables are opened.
    TSWDM store(prompts, dataPath, temp.path());
    store.database().connect(data.path());
    store.database().create();
    store.openTables();
    Settings settings;
    Settings::Values values = Settings::defaults();
    values.jpegQuality = kQuality;
    values.format = 1;
    settings.commit(values);
    EmailAccountType account;
    account.FromEmail = QStringLiteral("ann@example.com");
    account.SMTPServer = QStringLiteral("127.0.0.1");
    settings.accounts().setAccounts({QStringLiteral("Work")}, {account}, 0);
    // The page control holds an "EMail" page ahead of the ten picture tabs.
    QTabWidget pageControl;
    pageControl.addTab(new QWidget, QStringLiteral("EMail"));
    TImagePages pages(&pageControl);
    for (int i = 0; i < kPictures; ++i) {
        TImageTab& tab = pages.addTab(QStringLiteral("screen%1").arg(i + 1));
        tab.Image = pictures.images.at(i);
        tab.FileName = QStringLiteral("/docs/screen%1.sw").arg(i + 1, 2, 10, QLatin1Char('0'));
    }
    OneRecipient chooser;
    RecipientsField recipients(prompts);
    recipients.setChooser(&chooser);
    // Recipients are chosen once, before the loop, so every build goes to the same single address.
    recipients.chooseRecipients();
    MessageBuilder builder(pages, recipients, settings, store, prompts);
    builder.setTempFolder(temp.path());
    const MailFields fields{QStringLiteral("Ten screens"), QStringLiteral("See the pictures."),
                            QString()};
    // buildMessage returns once the build has started. loop.exec() then runs the event loop until
    // MessageBuilder emits finished, so the time also covers the work done after the call returns.
    QEventLoop loop;
    QObject::connect(&builder, &MessageBuilder::finished, &loop, &QEventLoop::quit);
    for (auto _ : state) {
        // If a build fails to start, the benchmark stops instead of timing a loop that would never
        // end.
        if (!builder.buildMessage(PackagingRun::Tabs::All, fields)) {
            state.SkipWithError("the build did not start");
            break;
        }
        loop.exec();
        state.PauseTiming();
        // Clearing both tables outside the timed part means every build writes into the same empty
        // tables.
        QSqlQuery(store.database().handle()).exec(QStringLiteral("DELETE FROM Attachment"));
        QSqlQuery(store.database().handle()).exec(QStringLiteral("DELETE FROM Outbox"));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildMessageTenTabsFormat1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets widgets be created without a display. QApplication must exist
    // before any benchmark builds its widgets.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
