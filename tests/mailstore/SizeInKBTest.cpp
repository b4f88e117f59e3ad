/*
 * Checks SizeInKB. Values below 1024 show as plain byte counts, and from 1024 on as whole
 * kilobytes rounded down: 30000 / 1024 = 29.3 shows "29KB". Null or empty input shows "0", and
 * text that is not a number shows nothing.
 */
#include <gtest/gtest.h>

#include "mailstore/SizeInKB.h"

namespace {

struct SizeCase {
    QVariant size;
    const char* shown;
};

TEST(SizeInKB, ShowsWholeKilobytesFrom1024OnAndBytesBelow) {
    const SizeCase cases[] = {
        {QVariant(1023), "1023"},
        {QVariant(1024), "1KB"},
        {QVariant(2047), "1KB"},
        {QVariant(1048576), "1024KB"},
        {QVariant(0), "0"},
        {QVariant(qlonglong(30000)), "29KB"},
        {QVariant(), "0"},  // an empty field counts as 0
        {QVariant(QString()), "0"},
        {QVariant(QStringLiteral("2048")), "2KB"},  // text from the database
        {QVariant(QStringLiteral("abc")), ""},      // not a number: no text
    };
    for (const SizeCase& c : cases) {
        EXPECT_EQ(SizeInKB(c.size), QString::fromLatin1(c.shown))
            << c.size.toString().toStdString();
    }
}

}  // namespace
