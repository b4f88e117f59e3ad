#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "DatabaseDamage.h"
#include "MailStoreFixture.h"
#include "mailstore/DataFolderChange.h"
#include "util/ShotwireError.h"

namespace {

using MailTable = TSWDM::MailTable;

const QString kCopyQuestion = QStringLiteral(
    "Unable to open some data files.\r\rDo you want to copy the existing database in the new "
    "data folder?\r\rWarning: the existing files in the new data folder will be overwritten.");

class FolderChange : public MailStoreFixture {
  protected:
    void SetUp() override {
        MailStoreFixture::SetUp();
        MailMessage m;
        m.subject = QStringLiteral("kept mail");
        m.parts << MailPart{MailPart::Kind::TemporaryAttachment,
                            makeFile(QStringLiteral("a.jpg"), pattern(1500, 3)),
                            QStringLiteral("a.jpg"),
                            {}};
        ASSERT_TRUE(store->StoreMessage(MailTable::Outbox, m).has_value());
    }

    static QString subjects(const QString& folder) {
        return cli(QDir(folder).filePath(QStringLiteral("Shotwire.db")),
                   QStringLiteral("SELECT group_concat(Subject) FROM Outbox"));
    }

    void change(const QString& folder) { DataFolderChange(*store).changeDataFolder(folder); }

    TempDir other;
};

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
    EXPECT_EQ(prompts.asked()[0].message.buttons,
              (QList<Prompts::Button>{Prompts::Button::Yes, Prompts::Button::No,
                                      Prompts::Button::Cancel}));
    EXPECT_EQ(store->dataFolder(), other.path());
    EXPECT_EQ(dataPath.value, other.path());
    EXPECT_TRUE(store->isUsable());
    EXPECT_FALSE(QFile::exists(other.file(QStringLiteral("Shotwire.db-journal"))));
    EXPECT_EQ(subjects(other.path()), QStringLiteral("kept mail"));
    EXPECT_EQ(cli(other.file(QStringLiteral("Shotwire.db")),
                  QStringLiteral("SELECT length(AttachmentBody) FROM Attachment")),
              QStringLiteral("1500"));
    // The program goes on with the copy.
    MailMessage m;
    m.subject = QStringLiteral("new");
    ASSERT_TRUE(store->StoreMessage(MailTable::Outbox, m).has_value());
    EXPECT_EQ(subjects(other.path()), QStringLiteral("kept mail,new"));
    EXPECT_EQ(subjects(dataFolder()), QStringLiteral("kept mail"));
}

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

TEST_F(FolderChange, AFolderWithASoundDatabaseIsSimplyUsed) {
    auto there = openStore(other.path());
    MailMessage m;
    m.subject = QStringLiteral("theirs");
    ASSERT_TRUE(there->StoreMessage(MailTable::Outbox, m).has_value());
    there.reset();
    change(other.path());  // no question: an unscripted one would fail the test
    EXPECT_TRUE(prompts.asked().empty());
    EXPECT_EQ(dataPath.value, other.path());
    EXPECT_TRUE(store->isUsable());
    EXPECT_EQ(subjects(other.path()), QStringLiteral("theirs"));
}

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

TEST_F(FolderChange, WhenTheOldDatabaseDoesNotOpenEitherTheChangeFailsLoudly) {
    store->database().disconnect();
    overwriteBytes(dbFile(), 0, 100, 'z');
    prompts.answer(Prompts::Button::Ok);
    EXPECT_THROW(change(other.path()), ShotwireError);
    ASSERT_EQ(prompts.asked().size(), 1u);
    EXPECT_EQ(prompts.asked()[0].message.text, QStringLiteral("Unable to open some data files."));
    EXPECT_EQ(store->dataFolder(), dataFolder());
    EXPECT_EQ(dataPath.value, dataFolder());
    EXPECT_FALSE(store->isUsable());
}

TEST_F(FolderChange, WithNoDatabaseInUseAnEmptyFolderStartsAfresh) {
    TSWDM none(prompts, dataPath, tempFolder());
    DataFolderChange(none).changeDataFolder(other.path());
    EXPECT_TRUE(prompts.asked().empty());
    EXPECT_TRUE(none.isUsable());
    EXPECT_EQ(dataPath.value, other.path());
}

}  // namespace
