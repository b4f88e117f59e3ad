/*
 * Reads the mail store's tables through the sqlite3 command-line program, apart from the database
 * code under test, and returns rows keyed by rowid. digest chooses, for each known table, a SQL
 * expression that hashes the row's quoted columns with sha3 into one hex value. all, each and
 * column build SELECT scripts, and run feeds a script to sqlite3 and splits each "rowid|value"
 * output line at its first bar. census counts a table's rows, first through a named index where
 * one is listed and otherwise by a full scan.
 */
#include "CliRows.h"

#include <gtest/gtest.h>
#include <QProcess>

#include "MailStoreFixture.h"

QString CliRows::digest(const QString& table) {
    // A digest keeps every row on one output line whatever its text holds, and sha3 reads a
    // blob to its last byte, where length() would not.
    const QMap<QString, QString> columns{
        {QStringLiteral("Recipient"),
         QStringLiteral("quote(ID)||quote(Name)||quote(Address)||quote(Selected)")},
        {QStringLiteral("Outbox"), QStringLiteral("quote(ID)||quote(\"From\")||quote(Too)||"
                                                  "quote(Subject)||quote(Body)||quote(Date)||"
                                                  "quote(Size)")},
        {QStringLiteral("Sent"), QStringLiteral("quote(ID)||quote(\"From\")||quote(Too)||"
                                                "quote(Subject)||quote(Body)||quote(Date)||"
                                                "quote(Size)")},
        {QStringLiteral("Attachment"), QStringLiteral("quote(ID)||quote(EmailID)||"
                                                      "quote(AttachmentFileName)||"
                                                      "quote(AttachmentBody)")}};
    return QStringLiteral("hex(sha3(%1))").arg(columns.value(table));
}

CliRows::Rows CliRows::all(const QString& file, const QString& table) {
    return run(file, QStringLiteral("SELECT rowid, %1 FROM %2;\n").arg(digest(table), table));
}

// Each rowid gets its own statement, so a lookup that fails on damage leaves the other rows'
// output in place. Rowids that are not found are simply absent from the result.
CliRows::Rows CliRows::each(const QString& file, const QString& table,
                            const QList<qint64>& rowids) {
    QString script;
    for (qint64 rowid : rowids) {
        script += QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid = %3;\n")
                      .arg(digest(table), table)
                      .arg(rowid);
    }
    return run(file, script);
}

CliRows::Rows CliRows::column(const QString& file, const QString& table, const QString& column) {
    return run(file, QStringLiteral("SELECT rowid, %1 FROM %2;\n").arg(column, table));
}

// A count through the index reads the index rather than the table, which can give a different
// number when one of them is damaged. An empty output is taken as a failed try, and the result is
// nullopt only when every try printed nothing.
std::optional<qint64> CliRows::census(const QString& file, const QString& table) {
    const QMap<QString, QString> indexes{
        {QStringLiteral("Outbox"), QStringLiteral("sqlite_autoindex_Outbox_1")},
        {QStringLiteral("Sent"), QStringLiteral("sqlite_autoindex_Sent_1")},
        {QStringLiteral("Attachment"), QStringLiteral("AttachmentEmailID")}};
    QStringList tries;
    if (indexes.contains(table)) {
        // Recipient has no entry in the map, so only the NOT INDEXED scan is tried for it.
        tries << QStringLiteral("SELECT count(*) FROM %1 INDEXED BY %2")
                     .arg(table, indexes.value(table));
    }
    tries << QStringLiteral("SELECT count(*) FROM %1 NOT INDEXED").arg(table);
    for (const QString& sql : tries) {
        const QString counted = MailStoreFixture::cli(file, sql, false);
        if (!counted.isEmpty()) {
            return counted.toLongLong();
        }
    }
    return std::nullopt;
}

CliRows::Rows CliRows::run(const QString& file, const QString& script) {
    QProcess process;
    // Without -bail the command line goes on after a lookup that meets damage.
    process.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), file});
    // The whole script is written to standard input, and closing the channel lets sqlite3 reach
    // the end of its input and exit.
    process.write(script.toUtf8());
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(30000));
    Rows rows;
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Only the first bar splits a line, so a value from column() that contains '|' is kept
        // whole.
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        rows.insert(line.left(bar).toLongLong(), line.mid(bar + 1));
    }
    return rows;
}
