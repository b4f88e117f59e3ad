/*
 * Tests the naming helpers used when composing mail. ArchiveName reduces a subject to an archive
 * file name and falls back to a generated name when nothing is left. JpegNames gives each document
 * path its own JPEG name. AttachmentList formats sizes and captions and converts between a
 * semicolon-terminated field text and a list of paths. Most tests are table-driven and stream the
 * input into the failure message, so a failing row names itself; only the archive and caption
 * tests touch the disk, through a TempDir.
 */
#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "common/TempDir.h"
#include "compose/ArchiveName.h"
#include "compose/AttachmentList.h"
#include "compose/JpegNames.h"

namespace {

TEST(ArchiveName, KeepsOnlyLettersDigitsAndUnderscores) {
    // Each pair is a subject and its expected name. Non-ASCII letters are dropped rather than
    // transliterated, so "Grüße über alles" becomes "Greberalles". Dots and slashes vanish, so a
    // path cannot climb out of the folder.
    const std::pair<const char*, const char*> cases[] = {
        {"Report 3-B (final)", "Report3Bfinal"},
        {"snake_case_42", "snake_case_42"},
        {"", ""},
        {"../../etc/passwd", "etcpasswd"},
        {"Grüße über alles", "Greberalles"},
        {"  !?  ", ""},
    };
    for (const auto& [subject, expected] : cases) {
        EXPECT_EQ(ArchiveName::SafeArchiveName(QString::fromUtf8(subject)),
                  QString::fromUtf8(expected))
            << subject;
    }
}

TEST(ArchiveName, SubjectsThatLeaveNothingGetDistinctUniqueNames) {
    TempDir dir;
    EXPECT_EQ(ArchiveName::archivePath(dir.path(), QStringLiteral("Report 3-B (final)")),
              dir.file(QStringLiteral("Report3Bfinal.zip")));
    // An empty subject and one made only of umlauts both sanitize to nothing, so both must take
    // the "sw" plus hex fallback. The two calls must not reuse a name, and the result must stay in
    // the given folder.
    const QString first = ArchiveName::archivePath(dir.path(), QString());
    const QString second = ArchiveName::archivePath(dir.path(), QStringLiteral("äöü"));
    const QRegularExpression unique(QStringLiteral("^sw[0-9A-F]+\\.zip$"));
    EXPECT_TRUE(unique.match(QFileInfo(first).fileName()).hasMatch()) << first.toStdString();
    EXPECT_TRUE(unique.match(QFileInfo(second).fileName()).hasMatch()) << second.toStdString();
    EXPECT_NE(first, second);
    EXPECT_EQ(QFileInfo(first).absolutePath(), dir.path());
}

// A repeat name gets " (n)", with names compared regardless of case, so SCREEN01 becomes "SCREEN01
// (3)". In the fourth row "/b/x (2).sw" already claims "x (2).jpg", so the third x must skip to
// "(3)". A leading-dot name such as ".hidden" keeps its whole name, and an existing .jpg is not
// doubled.
TEST(JpegNames, FollowTheDocumentsAndNeverCollide) {
    const struct {
        QStringList documents;
        QStringList names;
    } cases[] = {
        {{"/t/screen01.sw", "/t/screen02.sw", "/t/screen03.sw"},
         {"screen01.jpg", "screen02.jpg", "screen03.jpg"}},
        {{"/a/screen01.sw", "/b/screen01.sw", "/c/SCREEN01.sw"},
         {"screen01.jpg", "screen01 (2).jpg", "SCREEN01 (3).jpg"}},
        {{"/docs/notes", "/docs/.hidden"}, {"notes.jpg", ".hidden.jpg"}},
        {{"/a/x.sw", "/b/x (2).sw", "/c/x.sw"}, {"x.jpg", "x (2).jpg", "x (3).jpg"}},
        {{"/a/photo.jpg"}, {"photo.jpg"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JpegNames::UniqueJpegNames(c.documents), c.names)
            << c.documents.join(QLatin1Char(' ')).toStdString();
    }
}

// Sizes below 1024 are shown in bytes, and from 1024 up the KB count is truncated. For example,
// 1535 / 1024 ≈ 1.5 gives "1KB", and 10 MiB + 5 bytes gives "10240KB".
TEST(AttachmentList, SizeTextsCountWholeKilobytesFrom1024) {
    const std::pair<qint64, const char*> cases[] = {
        {0, "0 bytes"}, {1023, "1023 bytes"}, {1024, "1KB"},
        {1535, "1KB"},  {2048, "2KB"},        {10 * 1024 * 1024 + 5, "10240KB"},
    };
    for (const auto& [size, text] : cases) {
        EXPECT_EQ(AttachmentList::sizeText(size), QString::fromLatin1(text)) << size;
    }
}

TEST(AttachmentList, CaptionsAndFieldTextFollowTheFiles) {
    TempDir dir;
    const QString small = dir.file(QStringLiteral("small.txt"));
    QFile file(small);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 1535 bytes is chosen to show truncation in the caption: it gives 1KB, not 2KB.
    file.write(QByteArray(1535, 'x'));
    file.close();
    const QString missing = dir.file(QStringLiteral("gone.pdf"));
    EXPECT_EQ(AttachmentList::itemCaption(small), QStringLiteral("small.txt (1KB)"));
    // A file that does not exist is captioned with 0 bytes instead of failing.
    EXPECT_EQ(AttachmentList::itemCaption(missing), QStringLiteral("gone.pdf (0 bytes)"));

    const QString field = AttachmentList::fieldText({small, missing});
    // Every path, the last included, is followed by ';'. paths() splits this back without a
    // trailing empty entry, existingFiles() drops the missing file, and an empty field gives an
    // empty list.
    EXPECT_EQ(field, small + QLatin1Char(';') + missing + QLatin1Char(';'));
    EXPECT_EQ(AttachmentList::paths(field), (QStringList{small, missing}));
    EXPECT_EQ(AttachmentList::existingFiles(field), QStringList{small});
    EXPECT_EQ(AttachmentList::paths(QString()), QStringList());
}

}  // namespace
