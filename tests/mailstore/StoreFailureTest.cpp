/*
 * Checks that StoreFailure turns SQLite errors into sentences for the user that name the data
 * folder, and that folderProblem says why a folder cannot hold the database. Each case causes a
 * real engine failure on a fresh database in its own temporary folder. errorOf captures the
 * QSqlError carried by the thrown StoreError, and the test compares the sentence from
 * StoreFailure::describe with the expected one. Lock failures come from holding a transaction on a
 * second SqlConnection to the same file. Damage comes from overwriting bytes of the file after the
 * store is closed.
 */
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <functional>

#include "DatabaseDamage.h"
#include "MailStoreFixture.h"
#include "mailstore/SqlConnection.h"
#include "mailstore/SqlStatement.h"
#include "mailstore/StoreError.h"
#include "mailstore/StoreFailure.h"

namespace {

// The engine's error of a store operation that must fail.
QSqlError errorOf(const std::function<void()>& work) {
    // Only a StoreError is turned into a return value; any other exception passes on to the test
    // framework. A normal return records a test failure and yields a default QSqlError.
    try {
        work();
    } catch (const StoreError& e) {
        return e.sqlError();
    }
    ADD_FAILURE() << "the engine did not fail";
    return QSqlError();
}

// A statement on a connection of its own to a file, as another program would run it.
QSqlError errorOnFile(const QString& file, const QString& statement) {
    return errorOf([&] {
        // Opening happens inside the lambda, so a StoreError raised while opening the file is
        // captured just like one raised by the statement.
        SqlConnection other(file);
        SqlStatement::run(other.handle(), statement);
    });
}

// A write to Recipient, used wherever a case only needs some write to fail.
const QString kAddRecipient =
    QStringLiteral("INSERT INTO Recipient (Name, Address, Selected) VALUES ('a', 'b', 0)");

class StoreFailureTest : public MailStoreFixture {
  protected:
    // A folder of its own with a fresh database and a store whose lock wait is short.
    struct Place {
        TempDir dir;
        std::unique_ptr<TSWDM> dm;
        QString folder() const { return dir.path(); }
        QString file() const { return QDir(folder()).filePath(QStringLiteral("Shotwire.db")); }
        // Dereferences dm, so it must not be called after a case has reset dm; those cases use
        // file() instead.
        const QSqlDatabase& handle() const { return dm->database().handle(); }
    };

    std::unique_ptr<Place> freshPlace() {
        auto place = std::make_unique<Place>();
        place->dm = openStore(place->folder());
        // With a 50 ms busy timeout, the lock cases give up quickly and report busy instead of
        // waiting long on the other connection.
        SqlStatement::run(place->handle(), QStringLiteral("PRAGMA busy_timeout = 50"));
        return place;
    }

    static QSqlError whileAnotherHolds(const Place& p, const QString& begin,
                                       const QString& statement) {
        // other lives until the function returns, so the transaction opened by begin and never
        // committed still holds its lock while statement runs on the store's own connection.
        SqlConnection other(p.file());
        SqlStatement::run(other.handle(), begin);
        return errorOf([&] { SqlStatement::run(p.handle(), statement); });
    }
};

TEST_F(StoreFailureTest, EngineFailuresBecomeSentencesNamingTheFolder) {
    struct Case {
        const char* what;
        std::function<QSqlError(Place&)> fail;
        QString expected;  // %1: the folder
    };
    const QString locked = QStringLiteral("The mail database in %1 is locked by another program.");
    const QString readOnly = QStringLiteral("The mail database in %1 is read-only.");
    const QString damaged = QStringLiteral("The mail database in %1 is damaged.");
    const std::vector<Case> cases = {
        {"a write while another program holds the write lock",
         [](Place& p) {
             // BEGIN IMMEDIATE takes the write lock at once, so the store's insert finds the
             // database busy.
             return whileAnotherHolds(p, QStringLiteral("BEGIN IMMEDIATE"), kAddRecipient);
         },
         locked},
        {"a read while another program writes its changes out",
         [](Place& p) {
             // BEGIN EXCLUSIVE keeps readers out as well, so even a plain SELECT on the store's
             // connection reports the database locked.
             return whileAnotherHolds(p, QStringLiteral("BEGIN EXCLUSIVE"),
                                      QStringLiteral("SELECT count(*) FROM Outbox"));
         },
         locked},
        {"a table dropped while the same connection still reads it",
         [](Place& p) {
             // Two rows are inserted so that after one next() the SELECT is still in the middle of
             // its read.
             SqlStatement::run(p.handle(), kAddRecipient);
             SqlStatement::run(p.handle(), kAddRecipient);
             SqlStatement reading(p.handle(), QStringLiteral("SELECT ID FROM Recipient"));
             reading.exec();
             // next() must succeed, or the statement would not be holding Recipient open when the
             // DROP runs.
             EXPECT_TRUE(reading.next());
             // SQLite refuses to drop a table that a running statement on the same connection is
             // reading, and describe words that as locked.
             return errorOf(
                 [&] { SqlStatement::run(p.handle(), QStringLiteral("DROP TABLE Recipient")); });
         },
         locked},
        {"a full disk",
         [](Place& p) {
             const QVariant pages =
                 SqlStatement::scalar(p.handle(), QStringLiteral("PRAGMA page_count"));
             // Capping max_page_count at the current page count stops the file from growing. The
             // 200000-byte blob then needs pages it cannot get, and SQLite reports the database
             // full.
             SqlStatement::run(p.handle(),
                               QStringLiteral("PRAGMA max_page_count = %1").arg(pages.toInt()));
             return errorOf([&] {
                 SqlStatement::run(p.handle(),
                                   QStringLiteral("INSERT INTO Attachment (EmailID, "
                                                  "AttachmentFileName, AttachmentBody) VALUES "
                                                  "(1, 'big', zeroblob(200000))"));
             });
         },
         QStringLiteral("The disk holding %1 is full.")},
        {"a connection that may only read",
         [](Place& p) {
             // query_only makes SQLite refuse every write on this connection, which describe
             // reports as read-only.
             SqlStatement::run(p.handle(), QStringLiteral("PRAGMA query_only = ON"));
             return errorOf([&] { SqlStatement::run(p.handle(), kAddRecipient); });
         },
         readOnly},
        {"a file opened for reading only",
         [](Place& p) {
             return errorOf([&] {
                 SqlConnection reader(p.file(), SqlConnection::Mode::ReadOnly);
                 SqlStatement::run(reader.handle(), kAddRecipient);
             });
         },
         readOnly},
        {"a database file the engine cannot open in a folder that is there",
         [](Place& p) {
             // A folder now sits where a database file would be. The parent folder exists, but
             // SQLite cannot open the path, and the expected sentence for that is the read-only
             // one.
             EXPECT_TRUE(QDir(p.folder()).mkdir(QStringLiteral("Shotwire-dir.db")));
             return errorOnFile(QDir(p.folder()).filePath(QStringLiteral("Shotwire-dir.db")),
                                QStringLiteral("SELECT count(*) FROM sqlite_schema"));
         },
         readOnly},
        {"a file with a damaged page",
         [](Place& p) {
             // Pages are numbered from 1, so the root page starts at byte (root - 1) * size; for
             // example, root 3 with 4096-byte pages starts at byte 8192.
             const int root = cli(p.file(), QStringLiteral("SELECT rootpage FROM sqlite_schema "
                                                           "WHERE name = 'Recipient'"))
                                  .toInt();
             const int size = cli(p.file(), QStringLiteral("PRAGMA page_size")).toInt();
             // Page 1 holds the schema, so root must lie past it for the noise to hit only the
             // table and not the schema.
             EXPECT_GT(root, 1);
             // The store is closed first, which leaves the new connection opened in errorOnFile as
             // the only one to read the overwritten file.
             p.dm.reset();
             overwriteBytes(p.file(), qint64(root - 1) * size, size, 'z');
             return errorOnFile(p.file(), QStringLiteral("SELECT count(*) FROM Recipient"));
         },
         damaged},
        {"a file that is no database",
         [](Place& p) {
             p.dm.reset();
             // Overwriting the first 100 bytes destroys the file header, so the engine no longer
             // accepts the file as a database.
             overwriteBytes(p.file(), 0, 100, 'z');
             return errorOnFile(p.file(), QStringLiteral("SELECT count(*) FROM Recipient"));
         },
         damaged},
        {"any other failure",
         [](Place& p) {
             return errorOf([&] {
                 // An error that fits no other case falls back to a sentence carrying the engine's
                 // own text.
                 SqlStatement::run(p.handle(), QStringLiteral("SELECT * FROM NoSuchTable"));
             });
         },
         QStringLiteral("The mail database in %1 failed: no such table: NoSuchTable")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own Place, because many of them leave the database locked, read-only
        // or damaged.
        std::unique_ptr<Place> place = freshPlace();
        const QString folder = place->folder();
        const QSqlError error = c.fail(*place);
        EXPECT_EQ(StoreFailure::describe(error, folder), c.expected.arg(folder));
    }
}

TEST_F(StoreFailureTest, AFileInAFolderThatIsGoneNamesTheMissingFolder) {
    // gone is never created, so the database path inside it cannot be opened. describe then names
    // the missing folder instead of blaming the database.
    const QString gone = tempFolder() + QStringLiteral("/gone");
    const QSqlError error =
        errorOnFile(gone + QStringLiteral("/Shotwire.db"), QStringLiteral("PRAGMA user_version"));
    EXPECT_EQ(StoreFailure::describe(error, gone),
              QStringLiteral("The data folder %1 does not exist.").arg(gone));
}

TEST_F(StoreFailureTest, AFailureThrownUpTheStackIsDescribedByWhatItCarries) {
    const QString folder = dataFolder();
    // query_only is set on the fixture's store connection, so the write below is refused.
    SqlStatement::run(store->database().handle(), QStringLiteral("PRAGMA query_only = ON"));
    try {
        SqlStatement::run(store->database().handle(), kAddRecipient);
        ADD_FAILURE() << "the write went through";
    } catch (const ShotwireError& e) {
        EXPECT_EQ(StoreFailure::describe(e, folder),
                  QStringLiteral("The mail database in %1 is read-only.").arg(folder));
    }
    // A failure that is not the engine's keeps its own words.
    EXPECT_EQ(StoreFailure::describe(ShotwireError(QStringLiteral("Cannot read /a/b.jpg")), folder),
              QStringLiteral("Cannot read /a/b.jpg"));
}

TEST_F(StoreFailureTest, AFolderThatCannotHoldTheDatabaseSaysWhy) {
    QFile file(tempFolder() + QStringLiteral("/plain"));
    // An empty plain file stands where a folder is expected.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString gone = tempFolder() + QStringLiteral("/gone");
    // An empty path means no data folder was found at all.
    EXPECT_EQ(StoreFailure::folderProblem(QString()),
              QStringLiteral("Unable to locate data files."));
    EXPECT_EQ(StoreFailure::folderProblem(gone),
              QStringLiteral("The data folder %1 does not exist.").arg(gone));
    EXPECT_EQ(StoreFailure::folderProblem(file.fileName()),
              QStringLiteral("The data folder %1 is a file, not a folder.").arg(file.fileName()));
    // A usable folder yields an empty string, which means there is no problem.
    EXPECT_EQ(StoreFailure::folderProblem(dataFolder()), QString());
}

}  // namespace
