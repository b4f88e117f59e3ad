/*
 * Checks the text RepairReport builds. An empty report gives an empty string. Each table line
 * gives the rows kept and the rows lost, or "some rows lost" when no earlier count is known. Lines
 * always come as tables, then messages that lost an attachment, then the kept file, each ending in
 * a carriage return.
 */
#include <gtest/gtest.h>

#include "MailStoreFixture.h"
#include "mailstore/RepairReport.h"

namespace {

using Table = MailSchema::Table;

TEST(RepairReportTest, NothingRebuiltSaysNothing) {
    EXPECT_EQ(RepairReport().text(), QString());
}

// One case: the rows the repair kept, the rows the table held before if they could be counted, and
// the line expected for the Outbox table.
struct TableLine {
    qint64 kept;
    std::optional<qint64> had;
    const char* line;
};

TEST(RepairReportTest, EachTableSaysWhatWasKeptAndLost) {
    const std::vector<TableLine> cases{
        {300, 300, "\"Outbox\" table: 300 rows kept, 0 lost\r"},
        {1, 4, "\"Outbox\" table: 1 row kept, 3 lost\r"},
        {0, 2, "\"Outbox\" table: 0 rows kept, 2 lost\r"},
        {12, std::nullopt, "\"Outbox\" table: 12 rows kept, some rows lost\r"},
        // Rows that only garbage could have added never make the loss negative.
        {5, 3, "\"Outbox\" table: 5 rows kept, 0 lost\r"},
    };
    for (const TableLine& c : cases) {
        // A fresh report for each case, so the text holds only that case's table line.
        RepairReport report;
        report.addTable(Table::Outbox, c.kept, c.had);
        EXPECT_EQ(report.text(), QLatin1String(c.line));
    }
}

// The kept file and the messages are added before the table, yet the text puts the table first, so
// the report fixes the order and the order of calls does not. An empty recipient text is named
// "with no recipients".
TEST(RepairReportTest, TablesThenMessagesThenTheKeptFile) {
    RepairReport report;
    report.setKeptFile(QStringLiteral("/data/Shotwire-damaged-20260102-030405.db"));
    report.addLostAttachment({Table::Sent, 7, QStringLiteral("Old"), QString()});
    report.addLostAttachment({Table::Outbox, 9, QStringLiteral("Screens"),
                              QStringLiteral("Ann <ann@example.com>, bob@example.com")});
    report.addTable(Table::Recipient, 2, 2);
    EXPECT_EQ(report.text(),
              QStringLiteral(
                  "\"Recipient\" table: 2 rows kept, 0 lost\r"
                  "The sent message \"Old\" with no recipients lost an attachment.\r"
                  "The queued message \"Screens\" to Ann <ann@example.com>, bob@example.com lost "
                  "an attachment; it will not be sent without asking.\r"
                  "The damaged file was kept as /data/Shotwire-damaged-20260102-030405.db.\r"));
}

}  // namespace
