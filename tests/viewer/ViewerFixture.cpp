/*
 * Sets up each viewer test with a mail store whose database lives in its own temporary data
 * folder, and whose private folder sits inside a separate parent folder so that stray files beside
 * it can be listed. Test inputs come from outside tools started through run. cjpeg turns a
 * hand-written PPM into a JPEG, Python's zipfile builds archives, and the unzipsfx stub with zip
 * -A builds self-extracting files. storeMessage writes a message through the store, openView shows
 * it, and cli reads the database back with the sqlite3 command line. SetUp must run before any
 * helper that touches store.
 */
#include "ViewerFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTest>

#include "viewer/TfrmEditMessage.h"

void ViewerFixture::SetUp() {
    // The private folder must exist before the store is built with its path, and a failed ASSERT
    // returns from SetUp at once.
    privateFolder = m_parent.file(QStringLiteral("private"));
    ASSERT_TRUE(QDir().mkpath(privateFolder));
    store = std::make_unique<TSWDM>(prompts, dataPath, privateFolder);
    store->database().connect(m_data.path());
    // On a fresh data folder there is no database to connect to, so one is created; the tables are
    // opened after either path.
    if (!store->database().isConnected()) {
        ASSERT_TRUE(store->database().create());
    }
    ASSERT_TRUE(store->openTables());
}

QString ViewerFixture::run(const QString& program, const QStringList& args,
                           const QByteArray& input) {
    QProcess process;
    process.start(program, args);
    // These checks are non-fatal: on a failed start, a timeout or a non-zero exit the test is
    // marked failed, but whatever output there is still comes back.
    EXPECT_TRUE(process.waitForStarted(10000)) << program.toStdString();
    process.write(input);
    // Closing the write channel ends the program's standard input, so a tool reading until end of
    // input can finish.
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0)
        << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QByteArray ViewerFixture::jpeg(int width, int height, int seed) {
    // A plain PPM, written by hand, for cjpeg.
    QByteArray ppm = QStringLiteral("P6\n%1 %2\n255\n").arg(width).arg(height).toLatin1();
    // Widening to qsizetype before multiplying keeps the byte count from overflowing int; each
    // pixel takes three bytes.
    QByteArray pixels(qsizetype{width} * height * 3, Qt::Uninitialized);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            char* p = pixels.data() + (qsizetype{y} * width + x) * 3;
            // For seed 1, the pixel at x 3, y 20 gets red 21+40=61 and green 100+90=190. Its blue
            // is 200, because blue alternates 0 and 200 in 16-pixel squares.
            p[0] = static_cast<char>((x * 7 + seed * 40) & 0xFF);
            p[1] = static_cast<char>((y * 5 + seed * 90) & 0xFF);
            p[2] = static_cast<char>(((x / 16 + y / 16) % 2) * 200);
        }
    }
    const QString in = makeFile(QStringLiteral("in.ppm"), ppm + pixels);
    const QString out = QFileInfo(in).dir().filePath(QStringLiteral("out.jpg"));
    run(QStringLiteral("cjpeg"),
        {QStringLiteral("-quality"), QStringLiteral("80"), QStringLiteral("-outfile"), out, in});
    QFile file(out);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

QString ViewerFixture::makeFile(const QString& name, const QByteArray& bytes) {
    return m_files.fileInOwnFolder(name, bytes);
}

QByteArray ViewerFixture::zipOf(const QList<std::pair<QString, QByteArray>>& entries,
                                bool deflate) {
    // Under python3 -c, sys.argv[1] is the third argument here, so the script reads the zip path,
    // then the mode letter, then name and file pairs from sys.argv[3] on.
    QStringList args{
        QStringLiteral("-c"),
        QStringLiteral("import sys, zipfile\n"
                       "mode = zipfile.ZIP_DEFLATED if sys.argv[2] == 'd' else zipfile.ZIP_STORED\n"
                       "with zipfile.ZipFile(sys.argv[1], 'w', mode) as z:\n"
                       "    for i in range(3, len(sys.argv), 2):\n"
                       "        z.write(sys.argv[i + 1], sys.argv[i])\n"),
        QString(), deflate ? QStringLiteral("d") : QStringLiteral("s")};
    for (const auto& [name, bytes] : entries) {
        args << name << makeFile(QStringLiteral("entry"), bytes);
    }
    const QString zip = makeFile(QStringLiteral("made.zip"), {});
    // The path slot stays empty until made.zip exists; zipfile then opens it in write mode and
    // replaces its contents.
    args[2] = zip;
    run(QStringLiteral("/usr/bin/python3"), args);
    QFile file(zip);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

QByteArray ViewerFixture::selfExtracting(const QByteArray& zip, bool fixOffsets) {
    QFile stub(QStringLiteral("/usr/bin/unzipsfx"));
    EXPECT_TRUE(stub.open(QIODevice::ReadOnly));
    const QString path = makeFile(QStringLiteral("made.exe"), stub.readAll() + zip);
    // Without fixOffsets the zip's offsets count from the zip's own start; zip -A rewrites them to
    // count from the whole file's start.
    if (fixOffsets) {
        run(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-A"), path});
    }
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

qint64 ViewerFixture::storeMessage(const QList<std::pair<QString, QByteArray>>& attachments,
                                   TSWDM::MailTable table, const QStringList& plainPaths) {
    MailMessage message;
    message.from = {QStringLiteral("Ann"), QStringLiteral("ann@example.com")};
    message.recipients = {{QString(), QStringLiteral("bob@example.com")}};
    message.subject = QStringLiteral("Pictures");
    message.body = {QStringLiteral("first line"), QStringLiteral("second line")};
    for (const auto& [name, bytes] : attachments) {
        const QString path = makeFile(name, bytes);
        message.parts << MailPart{MailPart::Kind::TemporaryAttachment, path, path, {}};
    }
    for (const QString& path : plainPaths) {
        message.parts << MailPart{MailPart::Kind::Attachment, path, path, {}};
    }
    const std::optional<qint64> id = store->storeMessage(table, message);
    EXPECT_TRUE(id.has_value());
    // -1 comes back when the store gives no ID, after the test has been marked failed.
    return id.value_or(-1);
}

std::unique_ptr<TfrmEditMessage> ViewerFixture::openView(qint64 id, bool readOnly,
                                                         TSWDM::MailTable table) {
    auto view = std::make_unique<TfrmEditMessage>(*store, table, id);
    if (readOnly) {
        view->setReadOnly();
    }
    view->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->imagesComplete(); }, 30000));
    // Events still queued when the pictures completed are handled before the view is returned.
    QCoreApplication::processEvents();
    return view;
}

QString ViewerFixture::cli(const QString& sql) const {
    QProcess process;
    process.start(QStringLiteral("sqlite3"),
                  {QStringLiteral("-batch"),
                   QDir(m_data.path()).filePath(QStringLiteral("Shotwire.db")), sql});
    EXPECT_TRUE(process.waitForFinished(30000));
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QStringList ViewerFixture::filesOutsidePrivateFolder() const {
    QStringList found;
    QDirIterator it(m_parent.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The trailing slash keeps a sibling whose name merely starts with the private folder's,
        // such as private2, in the result.
        if (!path.startsWith(privateFolder + QLatin1Char('/'))) {
            found << path;
        }
    }
    return found;
}
