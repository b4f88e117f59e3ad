/*
 * Tests DataFolderChange::changeDataFolder against the fixture's store, which SetUp fills with one
 * Outbox message carrying a 1500-byte attachment. ScriptedPrompts hands out the queued answers in
 * order and records each message in asked(). The fixture's dataPath records the folder value and
 * each write. Each test checks, after one change, which questions were asked and which folder the
 * store and the data path name. It also checks that the store stays usable and what the database
 * in each folder holds, read through the sqlite3 command line.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <utility>

#include "DatabaseDamage.h"
#include "MailStoreFixture.h"
#include "mailstore/DataFolderChange.h"
#include "util/ShotwireError.h"

namespace {

using MailTable = TSWDM::MailTable;

// The exact copy question, with its lines separated by \r.
const QString kCopyQuestion = QStringLiteral(
    "Unable to open some data files.\r\rDo you want to copy the existing database in the new "
    "data folder?\r\rWarning: the existing files in the new data folder will be overwritten.");

class FolderChange : public MailStoreFixture {
  protected:
    // Every test starts with this one message, "kept mail", stored in the old folder's Outbox.
    void SetUp() override {
        MailStoreFixture::SetUp();
        MailMessage m;
        m.subject = QStringLiteral("kept mail");
        m.parts << MailPart{MailPart::Kind::TemporaryAttachment,
                            makeFile(QStringLiteral("a.jpg"), pattern(1500, 3)),
                            QStringLiteral("a.jpg"),
                            {}};
        ASSERT_TRUE(store->storeMessage(MailTable::Outbox, m).has_value());
    }

    // group_concat joins the Outbox subjects of the database in the given folder with commas, for
    // example "kept mail,new".
    static QString subjects(const QString& folder) {
        return cli(QDir(folder).filePath(QStringLiteral("Shotwire.db")),
                   QStringLiteral("SELECT group_concat(Subject) FROM Outbox"));
    }

    // Uses a fresh DataFolderChange on the fixture's store for each call.
    void change(const QString& folder) { DataFolderChange(*store).changeDataFolder(folder); }

    TempDir other;
};

// A folder that does not exist gets one error naming the path as given; no folder is created and
// the store stays where it was.
TEST_F(FolderChange, AMissingFolderIsNamedAsTypedAndNothingMoves) {
    const QString missing = other.path() + QStringLiteral("/not/there");
    prompts.answer(Prompts::Button::Ok);
    change(missing);
    ASSERT_EQ(prompts.asked().size(), 1u);
    EXPECT_EQ(prompts.asked()[0].message.kind, Prompts::Kind::Error);
    EXPECT_EQ(prompts.asked()[0].message.text,
              QStringLiteral("Data folder change failed!\rThe data folder ") + missing +
                  QStringLiteral(" not exists!"));
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(store->dataFolder(), dataFolder());
    EXPECT_EQ(dataPath.value, dataFolder());
    EXPECT_TRUE(store->isUsable());
}

TEST_F(FolderChange, AnEmptyFolderAndYesCopiesTheDatabaseAndGoesOnThere) {
    // Left-overs of an older database there must not be played into the copy.
    QFile journal(other.file(QStringLiteral("Shotwire.db-journal")));
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.write(QByteArray(600, 'j'));
    journal.close();
    prompts.answer(Prompts::Button::Yes);
    change(other.path());
    ASSERT_EQ(prompts.asked().size(), 1u);
    EXPECT_EQ(prompts.asked()[0].message.kind, Prompts::Kind::Warning);
    EXPECT_EQ(prompts.asked()[0].message.text, kCopyQuestion);
    // The copy question offers exactly Yes, No and Cancel, in that order.
    EXPECT_EQ(prompts.asked()[0].message.buttons,
              (QList<Prompts::Button>{Prompts::Button::Yes, Prompts::Button::No,
                                      Prompts::Button::Cancel}));
    EXPECT_EQ(store->dataFolder(), other.path());
    EXPECT_EQ(dataPath.value, other.path());
    EXPECT_TRUE(store->isUsable());
    EXPECT_FALSE(QFile::exists(other.file(QStringLiteral("Shotwire.db-journal"))));
    EXPECT_EQ(subjects(other.path()), QStringLiteral("kept mail"));
    // The attachment's body reaches the copy whole, all 1500 bytes.
    EXPECT_EQ(cli(other.file(QStringLiteral("Shotwire.db")),
                  QStringLiteral("SELECT length(AttachmentBody) FROM Attachment")),
              QStringLiteral("1500"));
    // The program goes on with the copy.
    MailMessage m;
    m.subject = QStringLiteral("new");
    ASSERT_TRUE(store->storeMessage(MailTable::Outbox, m).has_value());
    EXPECT_EQ(subjects(other.path()), QStringLiteral("kept mail,new"));
    // After the switch, new mail goes only to the new folder and the old database is left as it
    // was.
    EXPECT_EQ(subjects(dataFolder()), QStringLiteral("kept mail"));
}

TEST_F(FolderChange, ADeliveredMessageWhoseMoveFailedStaysRecordedInTheNewFolder) {
    const qint64 id = cli(QStringLiteral("SELECT ID FROM Outbox")).toLongLong();
    // markDelivered reports success with an empty string.
    ASSERT_EQ(store->markDelivered(id, DeliveredLedger::Finish::MoveToSent), QString());
    // Sent refuses the move for now, so the record has to travel with the copy.
    cli(
        QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Sent BEGIN SELECT "
                       "RAISE(ABORT, 'no'); END;"));
    prompts.answer(Prompts::Button::Yes);
    change(other.path());
    ASSERT_EQ(store->dataFolder(), other.path());
    EXPECT_TRUE(store->wasDelivered(id));
    QFile copied(other.file(DeliveredLedger::fileName()));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_TRUE(copied.readAll().startsWith(QByteArray::number(id) + '\t'));
}

// For each refusal, the first scripted answer declines the copy and the second dismisses the error
// that follows. The data path is written once, with the old folder, and no database appears in the
// new one.
TEST_F(FolderChange, NoOrCancelKeepsTheOldFolder) {
    for (Prompts::Button answer : {Prompts::Button::No, Prompts::Button::Cancel}) {
        prompts.clear();
        dataPath.writes.clear();
        prompts.answer(answer);
        prompts.answer(Prompts::Button::Ok);
        change(other.path());
        ASSERT_EQ(prompts.asked().size(), 2u);
        EXPECT_EQ(prompts.asked()[1].message.text, QStringLiteral("Data folder change failed!"));
        EXPECT_EQ(prompts.asked()[1].message.kind, Prompts::Kind::Error);
        EXPECT_EQ(store->dataFolder(), dataFolder());
        EXPECT_EQ(dataPath.writes, QStringList{dataFolder()});
        EXPECT_TRUE(store->isUsable());
        EXPECT_FALSE(QFile::exists(other.file(QStringLiteral("Shotwire.db"))));
    }
}

// Prompts that do one more thing while the user reads the copy question.
class PromptsWithAStep : public ScriptedPrompts {
  public:
    // Runs at most once: std::exchange clears the hook before calling it, so a later warning does
    // not run it again.
    std::function<void()> whileAsking;
    Button message(const Message& message) override {
        if (message.kind == Kind::Warning && whileAsking) {
            std::exchange(whileAsking, nullptr)();
        }
        return ScriptedPrompts::message(message);
    }
};

TEST_F(FolderChange, ACopyThatFailsSaysWhereAndWhyAndStaysOnTheOldFolder) {
    struct Case {
        const char* what;
        std::function<void(const QString& folder)> breakIt;
        QString reason;  // %1: the new folder
    };
    // Each case breaks the new folder after the question is shown and before the answer is given,
    // so the checks done before the question all passed.
    const std::vector<Case> cases = {
        {"the folder became a file while the question was open",
         [](const QString& folder) {
             ASSERT_TRUE(QDir(folder).removeRecursively());
             QFile file(folder);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         },
         QStringLiteral("The data folder %1 is a file, not a folder.")},
        {"a folder where the database file goes",
         [](const QString& folder) {
             ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("Shotwire.db/kept")));
         },
         QStringLiteral("Cannot replace %1/Shotwire.db: Is a directory.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh parent folder for each case, so the entry check afterwards can expect only
        // "new".
        TempDir parent;
        const QString folder = parent.file(QStringLiteral("new"));
        ASSERT_TRUE(QDir().mkpath(folder));
        PromptsWithAStep asked;
        asked.whileAsking = [&] { c.breakIt(folder); };
        asked.answer(Prompts::Button::Yes);
        asked.answer(Prompts::Button::Ok);
        dataPath.writes.clear();
        // A store of its own, with the stepping prompts, connected to the fixture's data folder;
        // the fixture's store keeps the fixture's prompts.
        TSWDM moving(asked, dataPath, tempFolder());
        moving.database().connect(dataFolder());
        ASSERT_TRUE(moving.openTables());

        DataFolderChange(moving).changeDataFolder(folder);
        ASSERT_EQ(asked.asked().size(), 2u);
        EXPECT_EQ(asked.asked()[1].message.kind, Prompts::Kind::Error);
        EXPECT_EQ(asked.asked()[1].message.text,
                  QStringLiteral("Data folder change failed!\rCannot copy the mail database to "
                                 "%1.\r")
                          .arg(folder) +
                      c.reason.arg(folder));
        EXPECT_EQ(moving.dataFolder(), dataFolder());
        EXPECT_EQ(dataPath.writes, QStringList{dataFolder()});
        EXPECT_TRUE(moving.isUsable());
        // A failed copy leaves nothing behind next to "new" and no Shotwire.db.copy inside it.
        EXPECT_EQ(QDir(parent.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("new")});
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Shotwire.db.copy")));
        EXPECT_EQ(subjects(dataFolder()), QStringLiteral("kept mail"));
    }
}

TEST_F(FolderChange, AFolderWithASoundDatabaseIsSimplyUsed) {
    // Makes a sound database in the other folder, then closes it before the change.
    auto there = openStore(other.path());
    MailMessage m;
    m.subject = QStringLiteral("theirs");
    ASSERT_TRUE(there->storeMessage(MailTable::Outbox, m).has_value());
    there.reset();
    // With the sound database there, the change is made without any question, and the folder's own
    // mail is what the store then shows.
    change(other.path());  // no question: an unscripted one would fail the test
    EXPECT_TRUE(prompts.asked().empty());
    EXPECT_EQ(dataPath.value, other.path());
    EXPECT_TRUE(store->isUsable());
    EXPECT_EQ(subjects(other.path()), QStringLiteral("theirs"));
}

// 8192 bytes of 'x' are not a database, so the copy question comes up, and Yes replaces the file
// with a copy of the old database.
TEST_F(FolderChange, ADamagedDatabaseInTheNewFolderIsOverwrittenOnYes) {
    QFile junk(other.file(QStringLiteral("Shotwire.db")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(8192, 'x'));
    junk.close();
    prompts.answer(Prompts::Button::Yes);
    change(other.path());
    EXPECT_TRUE(store->isUsable());
    EXPECT_EQ(subjects(other.path()), QStringLiteral("kept mail"));
}

// The first 100 bytes of the old file, its header, are overwritten. The change shows the damage
// message once, throws a ShotwireError with the same text, and leaves the store unusable in its
// old folder.
TEST_F(FolderChange, WhenTheOldDatabaseDoesNotOpenEitherTheChangeFailsLoudly) {
    store->database().disconnect();
    overwriteBytes(dbFile(), 0, 100, 'z');
    prompts.answer(Prompts::Button::Ok);
    const QString text =
        QStringLiteral("Unable to open some data files.\rThe mail database in %1 is damaged.")
            .arg(dataFolder());
    try {
        change(other.path());
        ADD_FAILURE() << "the change went through";
    } catch (const ShotwireError& e) {
        EXPECT_EQ(e.message(), text);
    }
    ASSERT_EQ(prompts.asked().size(), 1u);
    EXPECT_EQ(prompts.asked()[0].message.text, text);
    EXPECT_EQ(store->dataFolder(), dataFolder());
    EXPECT_EQ(dataPath.value, dataFolder());
    EXPECT_FALSE(store->isUsable());
}

// A store that was never connected takes an empty folder and starts a new database there without
// asking anything.
TEST_F(FolderChange, WithNoDatabaseInUseAnEmptyFolderStartsAfresh) {
    TSWDM none(prompts, dataPath, tempFolder());
    DataFolderChange(none).changeDataFolder(other.path());
    EXPECT_TRUE(prompts.asked().empty());
    EXPECT_TRUE(none.isUsable());
    EXPECT_EQ(dataPath.value, other.path());
}

}  // namespace
