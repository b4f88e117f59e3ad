/*
 * Checks the user manual found under MANUAL_FOLDER. Every in-page link must name an id in the same
 * file, and every local href or src must name an existing file. A fixed list of fragments must
 * also appear somewhere in the text.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include "update/HelpFile.h"

namespace {

QString manualText() {
    QFile f(QDir(QStringLiteral(MANUAL_FOLDER)).filePath(HelpFile::fileName()));
    // An unreadable manual gives an empty string, which the first test fails on at once.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(UserManual, EveryLinkAndPictureOfTheManualIsThere) {
    const QString text = manualText();
    ASSERT_FALSE(text.isEmpty());
    QSet<QString> ids;
    static const QRegularExpression id(QStringLiteral("\\bid=\"([^\"]+)\""));
    for (auto it = id.globalMatch(text); it.hasNext();) {
        ids.insert(it.next().captured(1));
    }
    static const QRegularExpression link(QStringLiteral("\\b(?:href|src)=\"([^\"]+)\""));
    int local = 0;
    for (auto it = link.globalMatch(text); it.hasNext();) {
        const QString target = it.next().captured(1);
        if (target.startsWith(QLatin1Char('#'))) {
            EXPECT_TRUE(ids.contains(target.mid(1))) << target.toStdString();
        } else if (!target.contains(QLatin1Char(':'))) {
            ++local;
            EXPECT_TRUE(QFile::exists(QDir(QStringLiteral(MANUAL_FOLDER)).filePath(target)))
                << target.toStdString();
        }
    }
    // Makes sure at least one local target was actually checked, so a pattern that matched nothing
    // cannot pass.
    EXPECT_GT(local, 0);
}

TEST(UserManual, CoversWhatAUserDoes) {
    const QString text = manualText();
    for (const char* topic : {"id=\"grab\"", "id=\"callouts\"", "id=\"legend\"", "id=\"send\"",
                              "id=\"outbox\"", "id=\"sent\"", "id=\"properties\"", "id=\"help\"",
                              "Ctrl</kbd>+<kbd>A", "shotwire --grab"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(topic))) << topic;
    }
}

}  // namespace
