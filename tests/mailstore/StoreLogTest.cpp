/*
 * Checks that StoreFailure::describe writes one line to the store's logging category only when
 * that category is enabled. That line must carry both SQLite's text and the sentence returned to
 * the user.
 */
#include <gtest/gtest.h>

#include <QSqlError>

#include "common/LogCapture.h"
#include "mailstore/StoreFailure.h"

namespace {

// What SQLite reports when another program holds the write lock, as Qt hands it over.
QSqlError lockedError() {
    // Built by hand from the driver text and native code, so no database is needed to drive
    // describe.
    return QSqlError(QStringLiteral("Unable to fetch row"), QStringLiteral("database is locked"),
                     QSqlError::StatementError, QStringLiteral("5"));
}

const QString kFolder = QStringLiteral("/home/ann/Shotwire data");

TEST(StoreLog, aFailureIsLoggedWithTheEngineTextAndWhatTheUserIsTold) {
    LogCapture log("shotwire.store", QStringLiteral("shotwire.store=true"));
    const QString told = StoreFailure::describe(lockedError(), kFolder);
    EXPECT_EQ(told, QStringLiteral("The mail database in /home/ann/Shotwire data is locked by "
                                   "another program."));
    // Exactly one line is expected, so describe must log once per call.
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].contains(QStringLiteral("database is locked")))
        << log.text().toStdString();
    EXPECT_TRUE(log.lines()[0].contains(told)) << log.text().toStdString();
}

TEST(StoreLog, isSilentByDefault) {
    // An empty rule string leaves the category at its default, and under that default nothing may
    // be captured.
    LogCapture log("shotwire.store", QString());
    StoreFailure::describe(lockedError(), kFolder);
    EXPECT_EQ(log.lines(), QStringList());
}

}  // namespace
