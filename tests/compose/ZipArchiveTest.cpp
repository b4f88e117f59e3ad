/*
 * Tests ZipArchive on its own: pack writes the given files into a zip on a thread pool and emits
 * ZIPProgress, and makeSelfExtracting joins a stub and an archive. Output is checked against
 * independent tools: Peers::zipEntries for names, CRCs, sizes and method, Python's zlib for
 * CRC-32, unzip -t for integrity, and running the resulting executable. The failure tests check
 * that an error leaves existing files untouched and creates nothing new.
 */
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QThreadPool>

#include "ComposeFixture.h"
#include "common/TestBytes.h"
#include "compose/ZipArchive.h"
#include "util/ShotwireError.h"

namespace {

class ZipArchiveTest : public ::testing::Test {
  protected:
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.file(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // The seed fixes the bytes, so files differ from each other but repeat from run to run.
    static QByteArray noise(int size, int seed) { return TestBytes::pattern(size, seed); }
    TempDir dir;
    QThreadPool pool;
};

TEST_F(ZipArchiveTest, PackedEntriesAreReadByZipToolsWithTheirBareNamesAndCrcs) {
    QDir(dir.path()).mkdir(QStringLiteral("in"));
    // A 300000-byte file, a non-ASCII name and an empty file cover a large entry, UTF-8 names and
    // a zero-length entry.
    const QString a = write(QStringLiteral("in/a.jpg"), noise(300000, 1));
    const QString b = write(QStringLiteral("in/Grüße.jpg"), QByteArray(5000, 'b'));
    const QString empty = write(QStringLiteral("in/empty.jpg"), QByteArray());
    ZipArchive zip(pool);
    QSignalSpy progress(&zip, &ZipArchive::ZIPProgress);
    const QString archive = dir.file(QStringLiteral("out.zip"));
    zip.pack(archive, {a, b, empty});

    const QStringList lines = Peers::zipEntries(archive);
    ASSERT_EQ(lines.size(), 4);
    // CRCs from Python's zlib, independently of ours.
    const QString crcOf = QStringLiteral(
        "import sys, zlib; print('%08x' % zlib.crc32(open(sys.argv[1], 'rb').read()))");
    const QStringList files = {a, b, empty};
    const QStringList names = {"a.jpg", "Grüße.jpg", "empty.jpg"};
    for (int i = 0; i < 3; ++i) {
        // Each line holds name, CRC, size and method, separated by tabs. Names must be bare,
        // without "in/". Method 8 is deflate in the zip format.
        const QStringList fields = lines.at(i).split(QLatin1Char('\t'));
        EXPECT_EQ(fields.at(0), names.at(i));
        EXPECT_EQ(fields.at(1),
                  Peers::run("/usr/bin/python3", {"-c", crcOf, files.at(i)}).out.trimmed());
        EXPECT_EQ(fields.at(2).toLongLong(), QFileInfo(files.at(i)).size());
        EXPECT_EQ(fields.at(3), QStringLiteral("8"));
    }
    EXPECT_EQ(lines.last(), QStringLiteral("ok"));
    const auto test = Peers::run(QStringLiteral("unzip"), {QStringLiteral("-t"), archive});
    EXPECT_EQ(test.exitCode, 0) << test.out.toStdString();

    ASSERT_FALSE(progress.isEmpty());
    // The second signal argument is a percentage; it must end at 100 and never go down.
    EXPECT_EQ(progress.last().at(1).toInt(), 100);
    int previous = 0;
    for (const QList<QVariant>& step : progress) {
        EXPECT_GE(step.at(1).toInt(), previous);
        previous = step.at(1).toInt();
    }
    // Only the archive is left in the folder: nothing half-written beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.zip"});
}

TEST_F(ZipArchiveTest, AnUnreadableFileLeavesTheOldArchiveAlone) {
    const QString archive = write(QStringLiteral("keep.zip"), "old archive");
    ZipArchive zip(pool);
    // missing.jpg fails after a.jpg has been read. pack must throw, keep keep.zip's old bytes and
    // leave no partial file beside it.
    EXPECT_THROW(zip.pack(archive, {write("a.jpg", "aaa"), dir.file("missing.jpg")}),
                 ShotwireError);
    QFile file(archive);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("old archive"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"a.jpg", "keep.zip"}));
}

TEST_F(ZipArchiveTest, SelfExtractingFileIsTheStubFollowedByAValidZip) {
    const QString a = write(QStringLiteral("one.jpg"), noise(20000, 3));
    const QString b = write(QStringLiteral("two.jpg"), noise(7000, 4));
    ZipArchive zip(pool);
    const QString archive = dir.file(QStringLiteral("pack.zip"));
    zip.pack(archive, {a, b});
    const QString exe = dir.file(QStringLiteral("pack.exe"));
    ASSERT_TRUE(ZipArchive::makeSelfExtracting(QStringLiteral("/usr/bin/unzipsfx"), archive, exe));

    QFile stub(QStringLiteral("/usr/bin/unzipsfx"));
    QFile made(exe);
    ASSERT_TRUE(stub.open(QIODevice::ReadOnly) && made.open(QIODevice::ReadOnly));
    // The executable must begin with the exact bytes of the stub.
    EXPECT_EQ(made.read(stub.size()), stub.readAll());
    const auto test = Peers::run(QStringLiteral("unzip"), {QStringLiteral("-t"), exe});
    EXPECT_EQ(test.exitCode, 0) << test.out.toStdString() << test.err.toStdString();
    // unzip reports "extra bytes" when the zip offsets ignore a prepended stub, so this message
    // must not appear.
    EXPECT_FALSE(test.out.contains(QStringLiteral("extra bytes"))) << test.out.toStdString();

    QDir(dir.path()).mkdir(QStringLiteral("run"));
    const QString runIn = dir.file(QStringLiteral("run"));
    // Running the executable in an empty folder must extract both files byte for byte.
    const auto ran = Peers::run(exe, {}, runIn);
    EXPECT_EQ(ran.exitCode, 0) << ran.err.toStdString();
    for (const QString& name : {QStringLiteral("one.jpg"), QStringLiteral("two.jpg")}) {
        QFile original(dir.file(name));
        QFile extracted(runIn + QLatin1Char('/') + name);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly) && extracted.open(QIODevice::ReadOnly));
        EXPECT_EQ(extracted.readAll(), original.readAll());
    }
}

TEST_F(ZipArchiveTest, MissingStubLeavesNoTarget) {
    const QString archive = dir.file(QStringLiteral("pack.zip"));
    ZipArchive zip(pool);
    zip.pack(archive, {write(QStringLiteral("one.jpg"), "x")});
    const QString exe = dir.file(QStringLiteral("pack.exe"));
    // With a stub that does not exist the call returns false and creates no executable.
    EXPECT_FALSE(ZipArchive::makeSelfExtracting(dir.file("ztv_zip.sfx"), archive, exe));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"one.jpg", "pack.zip"}));
}

}  // namespace
