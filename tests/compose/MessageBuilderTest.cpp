/*
 * Tests how the message builder turns the fixture's image tabs into an Outbox message. Tests add
 * tabs, pick an attachment format, call build or send, then inspect the SQLite Outbox and
 * Attachment tables, the files written and the prompt texts. Format 0 attaches one JPEG per tab,
 * formats 1 and 3 pack them into a zip named from the subject, and format 2 builds a
 * self-extracting .exe from a stub file. SetUp preselects one recipient. Failure cases check that
 * nothing is stored, that no temporary files remain and that recipients survive.
 */
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "ComposeFixture.h"
#include "annotate/TComment.h"
#include "annotate/TImageTab.h"
#include "compose/PackagingRun.h"
#include "util/ColorValue.h"

namespace {

const QString kSfxFailed =
    QStringLiteral("Unable to create SFX archive. Make sure ztv_zip.sfx is in the program folder.");

class MessageBuilderTest : public ComposeFixture {
  protected:
    // Queues one address for the chooser and consumes it, then zeroes the count so tests see only
    // their own chooser calls.
    void SetUp() override {
        chooser.answers.push_back(QStringList{QStringLiteral("bob@example.org")});
        ASSERT_TRUE(recipients.chooseRecipients());
        chooser.asked = 0;
    }
    // "ID|AttachmentFileName" of every attachment row, in order.
    QStringList attachmentRows() {
        // Peers::sql gives one line per row with columns joined by '|'.
        return Peers::sql(db(), QStringLiteral("SELECT ID, AttachmentFileName FROM Attachment "
                                               "ORDER BY ID"))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Generated attachments are stored under ':' plus their name, while kept extra files appear by
    // path. An empty result follows a wrong row count, so callers fail on their next checks.
    QString onlyArchive(const QString& expectedName) {
        const QStringList rows = attachmentRows();
        EXPECT_EQ(rows.size(), 1) << rows.join(QLatin1Char(' ')).toStdString();
        if (rows.size() != 1) {
            return {};
        }
        const QStringList row = rows.first().split(QLatin1Char('|'));
        EXPECT_EQ(row.at(1), QLatin1Char(':') + expectedName);
        return attachmentFile(row.at(0), expectedName);
    }
    // zipEntries gives one tab-separated line per entry and then "ok". Column 0 is the name and
    // column 3 the zip method; 8 is deflate.
    QStringList entryNames(const QString& archive) {
        QStringList names;
        const QStringList lines = Peers::zipEntries(archive);
        EXPECT_EQ(lines.value(lines.size() - 1), QStringLiteral("ok"));
        for (int i = 0; i + 1 < lines.size(); ++i) {
            names << lines.at(i).section(QLatin1Char('\t'), 0, 0);
            EXPECT_EQ(lines.at(i).section(QLatin1Char('\t'), 3, 3), QStringLiteral("8"))
                << "deflate";
        }
        return names;
    }
    // Files are compared in name order, so sizes must follow that order.
    void expectJpegsOfTabs(const QString& archive, const QList<QSize>& sizes) {
        QDir out(files());
        out.mkdir(QStringLiteral("x"));
        const QString folder = out.filePath(QStringLiteral("x"));
        const auto unzip = Peers::run(
            QStringLiteral("unzip"),
            {QStringLiteral("-o"), QStringLiteral("-q"), archive, QStringLiteral("-d"), folder});
        ASSERT_EQ(unzip.exitCode, 0) << unzip.err.toStdString();
        const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
        ASSERT_EQ(names.size(), sizes.size());
        for (int i = 0; i < names.size(); ++i) {
            EXPECT_EQ(Peers::jpegSize(QDir(folder).filePath(names.at(i))), sizes.at(i));
        }
    }
};

TEST_F(MessageBuilderTest, FormatZeroAttachesOneJpegPerDocumentNamedAfterIt) {
    setFormat(0);
    addTab(QStringLiteral("/tmp/a/screen01.sw"), 64, 48, 1);
    addTab(QStringLiteral("/tmp/a/screen02.sw"), 80, 30, 2);
    addTab(QStringLiteral("/tmp/a/screen03.sw"), 33, 17, 3);
    // The three strings are subject, body text and the extra-attachments field.
    ASSERT_EQ(build(1, {QStringLiteral("Three"), QStringLiteral("Hello"), QString()}), true);
    const QStringList rows = attachmentRows();
    ASSERT_EQ(rows.size(), 3);
    const QStringList names = {"screen01.jpg", "screen02.jpg", "screen03.jpg"};
    const QList<QSize> sizes = {{64, 48}, {80, 30}, {33, 17}};
    for (int i = 0; i < 3; ++i) {
        const QStringList row = rows.at(i).split(QLatin1Char('|'));
        EXPECT_EQ(row.at(1), QLatin1Char(':') + names.at(i));
        EXPECT_EQ(Peers::jpegSize(attachmentFile(row.at(0), names.at(i))), sizes.at(i));
    }
    EXPECT_EQ(tempLeftovers(), QStringList());
}

TEST_F(MessageBuilderTest, ZipFormatsPackTheJpegsIntoOneArchiveNamedAfterTheSubject) {
    // Format 3 only comes from a stored setting and attaches exactly what Format 1 does.
    for (int format : {1, 3}) {
        SCOPED_TRACE(format);
        Peers::sql(db(), QStringLiteral("DELETE FROM Attachment"));
        setFormat(format);
        while (pages.tabCount() > 0) {
            pages.removeTab(pages.Tab(0));
        }
        addTab(QStringLiteral("/tmp/a/screen01.sw"), 64, 48, 1);
        // Both files share a base name, so the second JPEG becomes "screen01 (2).jpg".
        addTab(QStringLiteral("/tmp/b/screen01.sw"), 20, 10, 2);
        ASSERT_EQ(build(1, {QStringLiteral("Report 3-B (final)"), QString(), QString()}), true);
        // Spaces, the hyphen and the brackets are dropped from the subject: "Report 3-B (final)"
        // gives "Report3Bfinal".
        const QString zip = onlyArchive(QStringLiteral("Report3Bfinal.zip"));
        EXPECT_EQ(entryNames(zip), (QStringList{QStringLiteral("screen01.jpg"),
                                                QStringLiteral("screen01 (2).jpg")}));
        // The space sorts before the dot in the name order.
        expectJpegsOfTabs(zip, {{20, 10}, {64, 48}});  // "screen01 (2).jpg" sorts first
        // Empties the files folder so the next pass unzips into a fresh "x" folder and counts only
        // its own leftovers.
        QDir(files()).removeRecursively();
        QDir().mkpath(files());
        EXPECT_EQ(tempLeftovers(), QStringList());
    }
}

TEST_F(MessageBuilderTest, SecondSendWithTheSameSubjectHoldsOnlyItsOwnImages) {
    addTab(QStringLiteral("/d/one.sw"), 10, 10, 1);
    ASSERT_EQ(build(2, {QStringLiteral("Same"), QString(), QString()}), true);
    pages.removeTab(pages.Tab(0));
    addTab(QStringLiteral("/d/two.sw"), 12, 12, 2);
    ASSERT_EQ(build(2, {QStringLiteral("Same"), QString(), QString()}), true);
    const QStringList rows = attachmentRows();
    ASSERT_EQ(rows.size(), 2);
    const QString second =
        attachmentFile(rows.at(1).section(QLatin1Char('|'), 0, 0), QStringLiteral("second.zip"));
    // The second send under the same subject holds two.jpg only, not the first send's picture.
    EXPECT_EQ(entryNames(second), QStringList{QStringLiteral("two.jpg")});
}

TEST_F(MessageBuilderTest, SubjectWithoutSafeCharactersGetsAUniqueArchiveName) {
    // Both subjects leave no usable characters, so the name falls back to "sw" plus uppercase hex
    // digits.
    for (const QString& subject : {QString(), QStringLiteral("äöü !?")}) {
        SCOPED_TRACE(subject.toStdString());
        Peers::sql(db(), QStringLiteral("DELETE FROM Attachment"));
        if (pages.tabCount() == 0) {
            addTab(QStringLiteral("/d/one.sw"));
        }
        ASSERT_EQ(build(1, {subject, QString(), QString()}), true);
        const QString name = attachmentRows().value(0).section(QLatin1Char('|'), 1);
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^:sw[0-9A-F]+\\.zip$")).match(name).hasMatch())
            << name.toStdString();
    }
}

TEST_F(MessageBuilderTest, SelfExtractingArchiveRunsAndUnpacksTheJpegs) {
    // Copies unzipsfx in as the stub, then points the builder at that folder.
    QFile::copy(QStringLiteral("/usr/bin/unzipsfx"), QDir(files()).filePath("ztv_zip.sfx"));
    builder->setStubFolder(files());
    setFormat(2);
    addTab(QStringLiteral("/d/screen01.sw"), 40, 30, 1);
    addTab(QStringLiteral("/d/screen02.sw"), 30, 40, 2);
    ASSERT_EQ(build(1, {QStringLiteral("Fix it"), QString(), QString()}), true);
    const QString exe = onlyArchive(QStringLiteral("Fixit.exe"));
    // "unzip -t" must pass without an "extra bytes" warning, so the zip offsets account for the
    // stub in front.
    const auto test = Peers::run(QStringLiteral("unzip"), {QStringLiteral("-t"), exe});
    EXPECT_EQ(test.exitCode, 0) << test.out.toStdString();
    EXPECT_FALSE(test.out.contains(QStringLiteral("extra bytes"))) << test.out.toStdString();
    // Makes the archive executable and runs it in an empty folder, where the JPEGs must appear.
    QFile::setPermissions(exe, QFile::permissions(exe) | QFile::ExeOwner);
    QDir(files()).mkdir(QStringLiteral("run"));
    const QString runIn = QDir(files()).filePath(QStringLiteral("run"));
    const auto ran = Peers::run(exe, {}, runIn);
    EXPECT_EQ(ran.exitCode, 0) << ran.err.toStdString();
    EXPECT_EQ(Peers::jpegSize(runIn + QStringLiteral("/screen01.jpg")), QSize(40, 30));
    EXPECT_EQ(Peers::jpegSize(runIn + QStringLiteral("/screen02.jpg")), QSize(30, 40));
    EXPECT_EQ(tempLeftovers(), QStringList());
}

TEST_F(MessageBuilderTest, MissingStubStoresNothingButStillEndsTheBuild) {
    // The Ok answers the SFX warning. The build still reports true yet queues no message.
    prompts.answer(Prompts::Button::Ok);
    setFormat(2);
    addTab(QStringLiteral("/d/screen01.sw"));
    EXPECT_EQ(build(1, {QStringLiteral("S"), QString(), QString()}), true);
    EXPECT_EQ(prompts.askedTexts().value(prompts.askedTexts().size() - 1), kSfxFailed);
    EXPECT_EQ(Peers::sql(db(), QStringLiteral("SELECT COUNT(*) FROM Outbox")), QStringLiteral("0"));
    EXPECT_EQ(tempLeftovers(), QStringList());
}

TEST_F(MessageBuilderTest, BodyIsTextThenSignatureThenOneEmptyLine) {
    // Body lines are stored with CR LF, followed by the signature and one empty line; hex keeps
    // the exact bytes visible.
    EmailAccountType account = settings.accounts().editorFields();
    account.Signature = QStringLiteral("--\r\nAnn Lee, Quillmark");
    settings.accounts().setAccounts({QStringLiteral("Work")}, {account}, 0);
    addTab(QStringLiteral("/d/one.sw"));
    ASSERT_EQ(build(1, {QStringLiteral("Hi"), QStringLiteral("Line one\nLine two"), QString()}),
              true);
    EXPECT_EQ(Peers::sql(db(), QStringLiteral("SELECT hex(Body) FROM Outbox")),
              QString::fromLatin1(QByteArray("Line one\r\nLine two\r\n--\r\nAnn Lee, "
                                             "Quillmark\r\n\r\n")
                                      .toHex()
                                      .toUpper()));
    EXPECT_EQ(Peers::sql(db(), QStringLiteral("SELECT \"From\" || '|' || Too || '|' || Subject "
                                              "FROM Outbox")),
              QStringLiteral("Ann Lee <ann@example.com>|bob@example.org|Hi"));
}

TEST_F(MessageBuilderTest, ExtraAttachmentsThatExistAreKeptByPath) {
    const QString notes = QDir(files()).filePath(QStringLiteral("notes.txt"));
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("notes");
    file.close();
    addTab(QStringLiteral("/d/one.sw"));
    // Paths are split on ';'. The missing file and the empty part after the last ';' yield no row.
    const QString field = notes + QStringLiteral(";/no/such/file.txt;");
    ASSERT_EQ(build(1, {QStringLiteral("A"), QString(), field}), true);
    const QStringList rows = attachmentRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).section(QLatin1Char('|'), 1), QStringLiteral(":A.zip"));
    EXPECT_EQ(rows.at(1).section(QLatin1Char('|'), 1), notes);
}

TEST_F(MessageBuilderTest, RecipientsAreAskedForUntilOneIsTicked) {
    // Two Oks answer the two warnings. The chooser first returns nobody, then one address.
    recipients.clear();
    prompts.answer(Prompts::Button::Ok);
    prompts.answer(Prompts::Button::Ok);
    chooser.answers.push_back(QStringList{});
    chooser.answers.push_back(QStringList{QStringLiteral("carl@example.net")});
    addTab(QStringLiteral("/d/one.sw"));
    ASSERT_EQ(build(1, {QStringLiteral("A"), QString(), QString()}), true);
    EXPECT_EQ(chooser.asked, 2);
    EXPECT_EQ(prompts.askedTexts(),
              (QStringList{QStringLiteral("Message recipients not defined."),
                           QStringLiteral("Message recipients not defined.")}));
    EXPECT_EQ(Peers::sql(db(), QStringLiteral("SELECT Too FROM Outbox")),
              QStringLiteral("carl@example.net"));
}

TEST_F(MessageBuilderTest, CancelInTheAddressBookEndsTheSendWithNoMessage) {
    recipients.clear();
    // Only one Ok is queued and the chooser gets no answer. The chooser is asked once, and send
    // gives nullopt with no signal and no row.
    prompts.answer(Prompts::Button::Ok);
    addTab(QStringLiteral("/d/one.sw"));
    QSignalSpy outbox(builder.get(), &MessageBuilder::outboxRequested);
    EXPECT_EQ(send(0, {QStringLiteral("A"), QString(), QString()}), std::nullopt);
    EXPECT_EQ(chooser.asked, 1);
    EXPECT_EQ(outbox.size(), 0);
    EXPECT_EQ(Peers::sql(db(), QStringLiteral("SELECT COUNT(*) FROM Outbox")), QStringLiteral("0"));
    EXPECT_EQ(tempLeftovers(), QStringList());
}

TEST_F(MessageBuilderTest, OneImageSentFromTheEmailPageSwitchesToItsTab) {
    addTab(QStringLiteral("/d/only.sw"));
    // With the email page active and one tab, send switches to that tab and emits outboxRequested
    // once.
    pages.activateEmailPage();
    QSignalSpy outbox(builder.get(), &MessageBuilder::outboxRequested);
    ASSERT_EQ(send(0, {QStringLiteral("A"), QString(), QString()}), true);
    EXPECT_FALSE(pages.emailPageActive());
    EXPECT_EQ(pages.currentTab(), &pages.Tab(0));
    EXPECT_EQ(outbox.size(), 1);
}

TEST_F(MessageBuilderTest, SendChecksComeBeforeAnyBuild) {
    struct Case {
        const char* email;
        const char* server;
        int tabs;
        int tag;
        bool emailPage;
        const char* message;
    };
    // Each case breaks one precondition; send must return nullopt with just that message before
    // anything is built.
    const Case cases[] = {
        {"", "smtp", 1, 0, false, "Enter Your Email Address."},
        {"a@b.c", "", 1, 0, false, "Enter SMTP server name."},
        {"a@b.c", "smtp", 0, 0, false, "There are no images to send."},
        {"a@b.c", "smtp", 2, 2, true, "You need to select the tab of the image you want to send."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Clearing the prompts keeps each case's askedTexts to its own message.
        prompts.clear();
        prompts.answer(Prompts::Button::Ok);
        EmailAccountType account;
        account.FromEmail = QString::fromLatin1(c.email);
        account.SMTPServer = QString::fromLatin1(c.server);
        settings.accounts().setAccounts({QStringLiteral("Work")}, {account}, 0);
        // Brings the tab count to the case's value by removing or adding tabs.
        while (pages.tabCount() > c.tabs) {
            pages.removeTab(pages.Tab(0));
        }
        while (pages.tabCount() < c.tabs) {
            addTab(QStringLiteral("/d/x%1.sw").arg(pages.tabCount()));
        }
        if (c.emailPage) {
            pages.activateEmailPage();
        }
        EXPECT_EQ(send(c.tag, {}), std::nullopt);
        EXPECT_EQ(prompts.askedTexts(), QStringList{QString::fromLatin1(c.message)});
    }
    EXPECT_EQ(Peers::sql(db(), QStringLiteral("SELECT COUNT(*) FROM Outbox")), QStringLiteral("0"));
}

TEST_F(MessageBuilderTest, AFailedEncodeCleansUpAndStoresNothing) {
    prompts.answer(Prompts::Button::Ok);
    addTab(QStringLiteral("/d/good.sw"), 30, 30, 1);
    // A null image makes the build fail: one prompt, no rows, no temporary files, and the builder
    // no longer busy.
    addTab(QStringLiteral("/d/empty.sw")).Image = QImage();  // the encoder refuses it
    EXPECT_EQ(build(1, {QStringLiteral("Broken"), QString(), QString()}), false);
    ASSERT_EQ(prompts.askedTexts().size(), 1);
    EXPECT_EQ(Peers::sql(db(), QStringLiteral("SELECT COUNT(*) FROM Outbox")), QStringLiteral("0"));
    EXPECT_EQ(tempLeftovers(), QStringList());
    EXPECT_FALSE(builder->isBuilding());
}

// A document read into a tab that was never shown has not had its comments painted yet; what
// is packed is the picture with them.
TEST_F(MessageBuilderTest, ATabNeverShownIsPackedWithItsComments) {
    TImageTab& tab = addTab(QStringLiteral("/d/read.sw"), 64, 48, 5);
    tab.Comments.push_back(std::make_unique<TComment>(
        QPoint(60, 44), QPoint(4, 4), QString(),
        CommentStyle{4, ColorValue::clRed, ColorValue::clBlack, ColorValue::clNone,
                     QStringLiteral("DejaVu Sans"), 10}));
    // Painting of the comments is deferred. The packed picture still has the red arrow, while
    // CleanImage stays without it.
    tab.redrawWhenShown();
    PackagingRun run(pages, settings, QStringLiteral("packtest"));
    const PackagingRequest request =
        run.requestFromTabs(PackagingRun::Tabs::All, &TImageTab::FileName);
    ASSERT_EQ(request.pictures.size(), 1);
    const QImage packed = request.pictures.at(0).convertToFormat(QImage::Format_RGB32);
    // The arrow's middle, half-way from the text (4, 4) to the tip (60, 44).
    EXPECT_EQ(packed.pixelColor(32, 24), QColor(Qt::red));
    EXPECT_NE(tab.CleanImage.convertToFormat(QImage::Format_RGB32).pixelColor(32, 24),
              QColor(Qt::red));
}

TEST_F(MessageBuilderTest, BuildingLeavesTheTabsPicturesUntouched) {
    TImageTab& tab = addTab(QStringLiteral("/d/one.sw"), 50, 40, 4);
    // The copy keeps the pixels to compare. An unchanged cacheKey shows that the tab's own QImage
    // was not altered during the build.
    const QImage before = tab.Image.copy();
    const qint64 key = tab.Image.cacheKey();
    ASSERT_EQ(build(1, {QStringLiteral("A"), QString(), QString()}), true);
    EXPECT_EQ(tab.Image.cacheKey(), key);
    EXPECT_EQ(tab.Image, before);
}

// The engine's own refusals, made the way they happen on a user's machine: another program
// holding the write lock, a database that cannot be written, a disk that is full.
struct StoreRefusal {
    const char* name;
    const char* pragma;   // run on the store's own connection
    bool otherWriter;     // a second connection holds BEGIN IMMEDIATE
    const char* because;  // what the user is told, the data folder in place of %1
};

TEST_F(MessageBuilderTest, AStoreThatRefusesTheMessageSaysWhyKeepsThePageAndOpensNoOutbox) {
    const StoreRefusal cases[] = {
        {"locked", "PRAGMA busy_timeout = 50", true,
         "The mail database in %1 is locked by another program."},
        {"read-only", "PRAGMA query_only = ON", false, "The mail database in %1 is read-only."},
        {"full", "PRAGMA max_page_count = 1", false, "The disk holding %1 is full."},
    };
    // The folder appears in the messages with native separators.
    const QString folder = QDir::toNativeSeparators(m_data.path());
    for (const StoreRefusal& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.answer(Prompts::Button::Ok);
        const int askedBefore = prompts.askedTexts().size();
        addTab(QStringLiteral("/d/screen01.sw"), 320, 240, 2);
        // busy_timeout 50 makes the lock wait short, query_only blocks writes, and max_page_count
        // 1 leaves no room to grow.
        QSqlQuery(store->database().handle()).exec(QString::fromLatin1(c.pragma));
        const QString otherName = QStringLiteral("other-writer");
        {
            // The scope ends the QSqlDatabase object before removeDatabase, which Qt expects when
            // a connection is removed.
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), otherName);
            other.setDatabaseName(db());
            ASSERT_TRUE(other.open());
            if (c.otherWriter) {
                ASSERT_TRUE(QSqlQuery(other).exec(QStringLiteral("BEGIN IMMEDIATE")));
            }
            QSignalSpy outbox(builder.get(), &MessageBuilder::outboxRequested);

            EXPECT_EQ(send(0, {QStringLiteral("Quarterly"), QStringLiteral("See the picture."),
                               QString()}),
                      false);

            // Lets any queued signal arrive before the spy is checked.
            QCoreApplication::processEvents();
            EXPECT_TRUE(outbox.isEmpty()) << "the Outbox opens as if the message were queued";
            QSqlQuery(other).exec(QStringLiteral("ROLLBACK"));
            other.close();
        }
        QSqlDatabase::removeDatabase(otherName);
        // Restores writes, room and the wait time, so the next case and the final send meet a
        // working store.
        QSqlQuery(store->database().handle()).exec(QStringLiteral("PRAGMA query_only = OFF"));
        QSqlQuery(store->database().handle())
            .exec(QStringLiteral("PRAGMA max_page_count = 1073741823"));
        QSqlQuery(store->database().handle()).exec(QStringLiteral("PRAGMA busy_timeout = 5000"));

        // Only the prompts raised by this case count.
        const QStringList asked = prompts.askedTexts().mid(askedBefore);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(
            asked.first().startsWith(QStringLiteral("The message was not queued in the Outbox.")))
            << asked.first().toStdString();
        EXPECT_TRUE(asked.first().contains(QString::fromLatin1(c.because).arg(folder)))
            << asked.first().toStdString();
        EXPECT_EQ(Peers::sql(db(), QStringLiteral("SELECT COUNT(*) FROM Outbox")),
                  QStringLiteral("0"));
        EXPECT_EQ(Peers::sql(db(), QStringLiteral("SELECT COUNT(*) FROM Attachment")),
                  QStringLiteral("0"));
        EXPECT_EQ(tempLeftovers(), QStringList());
        EXPECT_EQ(recipients.recipients().size(), 1) << "the recipients are kept for a retry";
        EXPECT_EQ(pages.tabCount(), 1);
        // Removes the tab so each case starts with exactly one.
        pages.removeTab(pages.Tab(0));
    }
    // The same message goes in once the store takes writes again.
    addTab(QStringLiteral("/d/screen01.sw"), 320, 240, 2);
    EXPECT_EQ(send(0, {QStringLiteral("Quarterly"), QStringLiteral("x"), QString()}), true);
    EXPECT_EQ(Peers::sql(db(), QStringLiteral("SELECT Subject FROM Outbox")),
              QStringLiteral("Quarterly"));
}

TEST_F(MessageBuilderTest, SenderAndSignatureComeFromTheSavedAccountNotTheOpenEditor) {
    MailAccounts& accounts = settings.accounts();
    // The edited fields are set in the open editor but not saved. The message uses the saved
    // sender with no signature, so the body is "Text" and one empty line.
    accounts.editorShown();
    EmailAccountType typed = accounts.editorFields();
    typed.FromName = QStringLiteral("Half Typed");
    typed.FromEmail = QStringLiteral("typing@example.net");
    typed.Signature = QStringLiteral("not yet");
    accounts.setEditorFields(typed);
    addTab(QStringLiteral("/d/one.sw"));
    ASSERT_EQ(build(1, {QStringLiteral("Hi"), QStringLiteral("Text"), QString()}), true);
    EXPECT_EQ(Peers::sql(db(), QStringLiteral("SELECT \"From\" || '|' || hex(Body) FROM Outbox")),
              QStringLiteral("Ann Lee <ann@example.com>|") +
                  QString::fromLatin1(QByteArray("Text\r\n\r\n").toHex().toUpper()));
}

}  // namespace
