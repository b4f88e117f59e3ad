/*
 * Tests TableSalvage, which copies the still-readable rows of a damaged Recipient table into a
 * fresh database. SetUp fills the table with kRows rows, records its leaf pages in tree order from
 * dbstat and closes the store. Each test overwrites chosen pages with noise and uses CliRows::each
 * to learn which rowids can still be read one at a time. It then expects the salvage to keep
 * exactly those rows. The lookup count reported by probes() is held to a bound in each test.
 */
#include <QFile>
#include <QFileInfo>

#include "CliRows.h"
#include "DatabaseDamage.h"
#include "MailStoreFixture.h"
#include "mailstore/SqlConnection.h"
#include "mailstore/SqlStatement.h"
#include "mailstore/TableSalvage.h"

namespace {

// 3000 rows spread over more than 20 leaf pages, which SetUp asserts.
constexpr int kRows = 3000;

// An address book of a few thousand names: dozens of leaf pages under one interior page.
class TableSalvageTest : public MailStoreFixture {
  protected:
    void SetUp() override {
        MailStoreFixture::SetUp();
        // allRowids assumes these generated rows get rowids 1 to kRows.
        cli(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < %1) INSERT INTO Recipient (Name, Address, Selected) "
                           "SELECT 'Person ' || i, 'person' || i || '@example.com', i % 2 FROM n")
                .arg(kRows));
        // Ordering by path lists the leaves in tree order, so leaves.first() holds the lowest
        // rowids and leaves.last() the highest.
        const QStringList pages = cli(QStringLiteral("SELECT pageno FROM dbstat WHERE name = "
                                                     "'Recipient' AND pagetype = 'leaf' "
                                                     "ORDER BY path"))
                                      .split(QLatin1Char('\n'));
        for (const QString& p : pages) {
            leaves << p.toLongLong();
        }
        ASSERT_GT(leaves.size(), 20);
        // The store is closed so that the damage and every later read go straight to the file.
        store.reset();
    }

    void damagePage(qint64 page) {
        const qint64 size = pageSizeOf(dbFile());
        // Pages are numbered from 1, so page p begins at byte (p - 1) * size.
        writeNoise(dbFile(), (page - 1) * size, size, static_cast<int>(page));
    }

    // Salvages the data folder's Recipient table into a fresh file; the kept rows as the
    // command line reads them.
    CliRows::Rows salvage(qint64* probes) {
        const QString rebuilt = tempFolder() + QStringLiteral("/rebuilt.db");
        {
            // The source is opened read-only so that the salvage cannot alter the damaged file.
            SqlConnection source(dbFile(), SqlConnection::Mode::ReadOnly);
            SqlConnection target(rebuilt);
            for (const QString& s : MailSchema::createStatements(MailSchema::Table::Recipient)) {
                SqlStatement::run(target.handle(), s);
            }
            // All copied rows go into one transaction, which is committed once copyReadableRows
            // returns.
            SqlStatement::run(target.handle(), QStringLiteral("BEGIN"));
            TableSalvage salvage(source.handle(), target.handle(), MailSchema::Table::Recipient);
            salvage.copyReadableRows();
            SqlStatement::run(target.handle(), QStringLiteral("COMMIT"));
            *probes = salvage.probes();
        }
        return CliRows::all(rebuilt, QStringLiteral("Recipient"));
    }

    QList<qint64> allRowids() const {
        QList<qint64> rowids;
        for (qint64 r = 1; r <= kRows; ++r) {
            rowids << r;
        }
        return rowids;
    }

    QList<qint64> leaves;
};

TEST_F(TableSalvageTest, GoesOnPastEveryBadStretchAndLooksUpEachRowidAtMostOnce) {
    damagePage(leaves[2]);
    damagePage(leaves[3]);
    // Two neighbouring leaves and one leaf near the end make two separate bad stretches, with
    // sound leaves between and after them.
    damagePage(leaves[leaves.size() - 4]);
    const CliRows::Rows readable =
        CliRows::each(dbFile(), QStringLiteral("Recipient"), allRowids());
    ASSERT_LT(readable.size(), kRows);
    ASSERT_TRUE(readable.contains(kRows)) << "the last leaf should be sound";

    qint64 probes = 0;
    EXPECT_EQ(salvage(&probes), readable);
    EXPECT_GT(probes, 0);
    // At most one probe per unreadable rowid, plus 3, the number of damaged pages.
    EXPECT_LE(probes, kRows - readable.size() + 3);
}

TEST_F(TableSalvageTest, AnAbsurdRowidBoundFromTheFileStopsAtWhatTheFileCouldHold) {
    // An absurd sequence value means the salvage cannot take the sequence as its upper rowid
    // bound.
    cli(
        QStringLiteral("UPDATE sqlite_sequence SET seq = 4000000000000000000 "
                       "WHERE name = 'Recipient'"));
    // With the last leaf damaged, nothing readable shows where the table really ends.
    damagePage(leaves.last());
    const CliRows::Rows readable =
        CliRows::each(dbFile(), QStringLiteral("Recipient"), allRowids());
    ASSERT_FALSE(readable.contains(kRows));

    qint64 probes = 0;
    EXPECT_EQ(salvage(&probes), readable);
    EXPECT_GT(probes, kRows - readable.size());
    // The bound is the file size divided by 8; a 1 MiB file, for example, allows at most 131072
    // probes, far below the sequence value.
    EXPECT_LE(probes, QFileInfo(dbFile()).size() / 8);
}

TEST_F(TableSalvageTest, ABadRootPageLeavesNothingButStopsAtTheSequence) {
    const qint64 root =
        cli(QStringLiteral("SELECT rootpage FROM sqlite_schema WHERE name = 'Recipient'"))
            .toLongLong();
    // With the root unreadable, no row can be reached through the tree. The salvage keeps nothing
    // and probes every rowid up to the sequence, which is kRows.
    damagePage(root);
    qint64 probes = 0;
    EXPECT_EQ(salvage(&probes), CliRows::Rows());
    EXPECT_EQ(probes, kRows);
}

}  // namespace
