/*
 * Exercises small routines: Paths name handling and file size, SoftBreaks, the Scrambler hex and
 * scramble functions, and TempFolder's private folder. Text results run through a table of lambdas
 * compared as QStrings; Scrambler byte results go through bytes() first. The scramble tests pin
 * the generator's exact output and the key written back. The TempFolder tests use stat, chmod and
 * getuid to check the mode 0700, the tightening of a loosened folder, and refusal of a symbolic
 * link or plain file in place of the per-user folder.
 */
#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include "common/TempDir.h"
#include "util/Paths.h"
#include "util/Scrambler.h"
#include "util/ShotwireError.h"
#include "util/SoftBreaks.h"
#include "util/TempFolder.h"

namespace {

// run defers each call to the loop below, so cases are built first and evaluated one by one under
// their names.
struct TextCase {
    const char* name;
    std::function<QString()> run;
    QString expected;
};

// Latin-1 maps each byte 0–255 to the character with that code, so byte results compare one to
// one.
QString bytes(const QByteArray& b) {
    return QString::fromLatin1(b);
}

}  // namespace

TEST(UtilRoutines, TableOfCases) {
    const std::vector<TextCase> cases = {
        {"extension replaced", [] { return Paths::ReplaceExtension("screen01.sw", "jpg"); },
         "screen01.jpg"},
        {"only last extension", [] { return Paths::ReplaceExtension("archive.tar.gz", "jpg"); },
         "archive.tar.jpg"},
        {"leading dot is no extension", [] { return Paths::ReplaceExtension(".profile", "jpg"); },
         ".profile"},
        {"no dot", [] { return Paths::ReplaceExtension("report", "jpg"); }, "report"},
        {"folder dot taken", [] { return Paths::ReplaceExtension("a.b/report", "jpg"); }, "a.jpg"},
        {"separator appended", [] { return Paths::IncludeBackslash("/tmp/x"); }, "/tmp/x/"},
        {"separator kept", [] { return Paths::IncludeBackslash("/tmp/x/"); }, "/tmp/x/"},
        {"empty stays empty", [] { return Paths::IncludeBackslash(""); }, ""},
        {"soft breaks joined", [] { return SoftBreaks::RemoveSoftBreaks("one two \r\r\nthree"); },
         "one two three"},
        {"soft breaks to lines, spaces dropped",
         [] { return SoftBreaks::SoftBreaksToLineBreaks("one two \r\r\nthree", true); },
         "one two\r\nthree"},
        {"soft breaks to lines, spaces kept",
         [] { return SoftBreaks::SoftBreaksToLineBreaks("one two \r\r\nthree", false); },
         "one two \r\nthree"},
        {"hard break untouched", [] { return SoftBreaks::SoftBreaksToLineBreaks("a\r\nb", true); },
         "a\r\nb"},
        {"hard break kept by remove", [] { return SoftBreaks::RemoveSoftBreaks("a\r\nb"); },
         "a\r\nb"},
        {"hex of abc", [] { return bytes(Scrambler::TextToHex("abc")); }, "616263"},
        {"hex upper case", [] { return bytes(Scrambler::TextToHex("\xff\x0a")); }, "FF0A"},
        {"hex of empty", [] { return bytes(Scrambler::TextToHex("")); }, ""},
        {"text of 616263", [] { return bytes(Scrambler::HexToText("616263")); }, "abc"},
        {"odd hex padded", [] { return bytes(Scrambler::HexToText("616")); }, "a`"},
        {"scramble empty",
         [] {
             // The key is passed by reference and may be rewritten, so it must be a variable.
             uint32_t key = 1;
             return bytes(Scrambler::ScrambleText("", key));
         },
         ""},
        {"scramble twice is identity",
         [] {
             uint32_t key = 1;
             // Key 1 comes back unchanged, so the second call uses the same stream and undoes the
             // first.
             const QByteArray once = Scrambler::ScrambleText("secret pass", key);
             return bytes(Scrambler::ScrambleText(once, key));
         },
         "secret pass"},
        {"bare name strips folders", [] { return Paths::BareFileName("../../etc/passwd"); },
         "passwd"},
        {"bare name strips backslash folders", [] { return Paths::BareFileName("a\\b\\c.sw"); },
         "c.sw"},
        {"bare name refuses dot dot", [] { return Paths::BareFileName(".."); }, ""},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(c.run(), c.expected) << c.name;
    }
}

// Outputs of the described generator (state := state * 134775813 + 1, byte XOR the upper 32
// bits of 256 * state, state starting at key + 0x5377A1E5), worked out once in Python.
TEST(UtilRoutines, ScrambleGivesTheGeneratorsBytes) {
    struct Case {
        QByteArray text;
        uint32_t key;
        QByteArray hex;
        // The key value expected after the call; a key of 0 is replaced, as the last case shows
        // with 'a' + 'b' = 97 + 98 = 195.
        uint32_t keyAfter;
    };
    const Case cases[] = {
        {"password", 1, "E020AD4BD53EFB46", 1},
        {"secret pass", 1, "E3DA8EF7EB033052FCAAF3", 1},
        {QByteArray("\x00\xff", 2), 1, "90C8", 1},
        {"ab", 0, "C74E", 'a' + 'b'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        uint32_t key = c.key;
        // Compared in upper-case hex to match the expected strings.
        EXPECT_EQ(Scrambler::ScrambleText(c.text, key).toHex().toUpper(), c.hex);
        EXPECT_EQ(key, c.keyAfter);
    }
}

TEST(UtilRoutines, ScrambleChangesTextAndKeyZeroBecomesByteSum) {
    uint32_t key = 1;
    EXPECT_NE(Scrambler::ScrambleText("password", key), QByteArray("password"));
    EXPECT_EQ(key, 1u);
    uint32_t zero = 0;
    Scrambler::ScrambleText("ab", zero);
    EXPECT_EQ(zero, static_cast<uint32_t>('a' + 'b'));
}

TEST(UtilRoutines, HexToTextRejectsNonHexPairs) {
    // One non-hex digit, and a sign that a lenient number parse might accept; both must throw.
    EXPECT_THROW(Scrambler::HexToText("6G"), ShotwireError);
    EXPECT_THROW(Scrambler::HexToText("+1"), ShotwireError);
}

TEST(UtilRoutines, FileSizeOf) {
    TempDir dir;
    QFile f(dir.file("five"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("12345");
    f.close();
    EXPECT_EQ(Paths::FileSizeOf(dir.file("five")), 5);
    EXPECT_EQ(Paths::FileSizeOf(dir.file("missing")), -1);
    // A folder gives -1, the same as a missing file.
    EXPECT_EQ(Paths::FileSizeOf(dir.path()), -1);
}

TEST(TempFolder, PrivateFolderIsMadeWithMode0700) {
    TempDir dir;
    QString error;
    ASSERT_TRUE(TempFolder::prepare(dir.path(), &error)) << error.toStdString();
    const QString path = TempFolder::TempFolderPath();
    EXPECT_TRUE(path.startsWith(dir.path()));
    EXPECT_TRUE(path.endsWith('/'));
    // Zero-initialised so a failed stat leaves no stray bits.
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    // Masking with 0777 keeps only the permission bits and drops the file-type bits.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // A second start finds the folder and accepts it; loose modes are tightened.
    ::chmod(QFile::encodeName(path).constData(), 0755);
    ASSERT_TRUE(TempFolder::prepare(dir.path(), &error));
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(TempFolder, RefusesPlantedSymlinkAndPlainFile) {
    TempDir dir;
    TempDir elsewhere;
    // The per-user name prepare uses inside the parent, shotwire- followed by the user id.
    const QString name = dir.path() + QStringLiteral("/shotwire-%1").arg(getuid());
    ASSERT_TRUE(QFile::link(elsewhere.path(), name));
    QString error;
    EXPECT_FALSE(TempFolder::prepare(dir.path(), &error));
    EXPECT_TRUE(error.contains(name)) << error.toStdString();
    EXPECT_TRUE(error.contains("symbolic link"));

    // A fresh parent, since the first still holds the link.
    TempDir dir2;
    QFile plain(dir2.path() + QStringLiteral("/shotwire-%1").arg(getuid()));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_FALSE(TempFolder::prepare(dir2.path(), &error));
    EXPECT_TRUE(error.contains("not a folder"));
}
