/*
 * The Peers helpers run outside programs, python3's zipfile, djpeg and sqlite3, to read back what
 * the builder produced. The fixture opens a mail store in a temporary data folder, commits
 * settings with JPEG quality 80, format 1 and one account, and wires the pages, the recipient
 * chooser and the message builder together. build and send return the result carried by the
 * builder's finished signal, or nullopt when nothing ends in time. attachmentFile writes a stored
 * attachment out through sqlite, and tempLeftovers lists what stays in the builder's temp folder.
 */
#include "ComposeFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPainter>
#include <QProcess>

#include "annotate/TImageTab.h"

namespace Peers {

Run run(const QString& program, const QStringList& arguments, const QString& folder) {
    QProcess process;
    if (!folder.isEmpty()) {
        process.setWorkingDirectory(folder);
    }
    process.start(program, arguments);
    Run result;
    // After the 60 second limit the result keeps Run's default fields and no output is read.
    if (!process.waitForFinished(60000)) {
        return result;
    }
    // A crash gives -1, so callers that check for 0 fail.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

QStringList zipEntries(const QString& archive) {
    // Prints one tab-separated line per entry (name, CRC as eight hex digits, size and compression
    // method), then ok or bad from testzip.
    const QString script = QStringLiteral(
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "for i in z.infolist():\n"
        "    print('\\t'.join([i.filename, '%08x' % i.CRC, str(i.file_size), "
        "str(i.compress_type)]))\n"
        "print('ok' if z.testzip() is None else 'bad')\n");
    const Run r = run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, archive});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QSize jpegSize(const QString& file) {
    QProcess process;
    process.start(QStringLiteral("djpeg"), {QStringLiteral("-pnm"), file});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        return {};
    }
    // P6 <width> <height> 255
    const QList<QByteArray> header =
        process.readAllStandardOutput().left(64).simplified().split(' ');
    if (header.size() < 3 || header.at(0) != "P6") {
        return {};
    }
    return {header.at(1).toInt(), header.at(2).toInt()};
}

QString sql(const QString& db, const QString& statement) {
    const Run r = run(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), db, statement});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return r.out.trimmed();
}

}  // namespace Peers

ComposeFixture::ComposeFixture() {
    // Connects to the data folder and creates the database only when that connect did not succeed;
    // the tables are opened either way.
    store = std::make_unique<TSWDM>(prompts, dataPath, m_storeTemp.path());
    store->database().connect(m_data.path());
    if (!store->database().isConnected()) {
        store->database().create();
    }
    store->openTables();
    EXPECT_TRUE(store->isUsable());

    // Starting from the defaults keeps every setting not named here at its default.
    Settings::Values values = Settings::defaults();
    values.jpegQuality = 80;
    values.format = 1;
    settings.commit(values);
    EmailAccountType account;
    account.FromName = QStringLiteral("Ann Lee");
    account.FromEmail = QStringLiteral("ann@example.com");
    account.SMTPServer = QStringLiteral("127.0.0.1");
    settings.accounts().setAccounts({QStringLiteral("Work")}, {account}, 0);

    pageControl.addTab(new QWidget, QStringLiteral("EMail"));
    recipients.setChooser(&chooser);
    builder = std::make_unique<MessageBuilder>(pages, recipients, settings, *store, prompts);
    builder->setTempFolder(m_temp.path());
    builder->setStubFolder(QStringLiteral("/usr/bin"));  // no ztv_zip.sfx there
}

QImage ComposeFixture::picture(int w, int h, int seed) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Each channel mixes the position with the seed; with seed 1 at x = 1, red is (7 + 40)
            // & 255 = 47.
            line[x] = qRgb((x * 7 + seed * 40) & 255, (y * 5 + seed * 90) & 255,
                           ((x ^ y) + seed * 13) & 255);
        }
    }
    return image;
}

TImageTab& ComposeFixture::addTab(const QString& documentPath, int w, int h, int seed) {
    TImageTab& tab = pages.addTab(TImagePages::captionFromFileName(documentPath));
    tab.CleanImage = picture(w, h, seed);
    tab.Image = tab.CleanImage;
    tab.FileName = documentPath;
    return tab;
}

void ComposeFixture::setFormat(int format) {
    Settings::Values values = settings.values();
    values.format = format;
    settings.commit(values);
}

std::optional<bool> ComposeFixture::build(int kind, const MailFields& fields) {
    QSignalSpy finished(builder.get(), &MessageBuilder::finished);
    // Kind 1 selects all tabs; any other value selects only the current one.
    const PackagingRun::Tabs tabs =
        kind == 1 ? PackagingRun::Tabs::All : PackagingRun::Tabs::Current;
    if (!builder->buildMessage(tabs, fields)) {
        return std::nullopt;
    }
    // The spy may already hold the signal if the builder finished inside buildMessage, so it waits
    // only when empty; the signal's first argument is the result.
    if (finished.isEmpty() && !finished.wait(60000)) {
        return std::nullopt;
    }
    return finished.first().first().toBool();
}

std::optional<bool> ComposeFixture::send(int tag, const MailFields& fields) {
    QSignalSpy finished(builder.get(), &MessageBuilder::finished);
    builder->queueMessage(tag, fields);
    // Waits long only while the builder is busy; otherwise 10 ms, so a send that signals nothing
    // returns nullopt quickly.
    if (finished.isEmpty() && !finished.wait(builder->isBuilding() ? 60000 : 10)) {
        return std::nullopt;
    }
    return finished.first().first().toBool();
}

QString ComposeFixture::db() const {
    return MailDatabase::filePath(m_data.path());
}

QString ComposeFixture::attachmentFile(const QString& id, const QString& name) {
    const QString path = QDir(m_files.path()).filePath(name);
    // writefile is the sqlite3 shell's function that saves the blob to the path; the id goes into
    // the statement unquoted.
    Peers::sql(db(), QStringLiteral("SELECT writefile('%1', AttachmentBody) FROM Attachment "
                                    "WHERE ID = %2")
                         .arg(path, id));
    return path;
}

QStringList ComposeFixture::tempLeftovers() const {
    QStringList entries;
    // Hidden entries count too; each one is listed relative to the temp folder, such as sub/a.jpg.
    QDirIterator it(m_temp.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        entries << QDir(m_temp.path()).relativeFilePath(it.next());
    }
    return entries;
}
