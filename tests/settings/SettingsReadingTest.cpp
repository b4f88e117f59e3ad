/*
 * Tests how settings are read back from the INI file. SettingsTableRead reads single names through
 * the table, checking clamping, fallback on a wrong type and defaults for missing keys.
 * SettingsTableEntries checks that names are unique and that a numbered per-account name resolves
 * to its prefix. DialogReading and MainReading write values with put(), restart so the store
 * reopens the file, and call SettingsReader's dialog or main reading. They then check the
 * structures these return, and for the main reading, what it writes on a first start.
 */
#include <gtest/gtest.h>
#include <QDir>

#include "FakeSecretStore.h"
#include "SettingsFixture.h"
#include "common/ScriptedPrompts.h"
#include "settings/SettingsReader.h"
#include "settings/SettingsTable.h"

namespace {

struct ReadCase {
    const char* name;
    std::optional<QVariant> stored;  // nullopt: the value is missing
    QVariant expected;
};

class SettingsTableRead : public SettingsFixture, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(SettingsTableRead, GivesTheValueOrItsDefault) {
    const ReadCase& c = GetParam();
    // A missing case writes nothing, so the read finds no key at all.
    if (c.stored) {
        put(QString::fromLatin1(c.name), *c.stored);
    }
    // The read goes through a fresh store over the flushed file, as at a start.
    restart();
    EXPECT_EQ(SettingsTable::read(store(), QString::fromLatin1(c.name)), c.expected)
        << c.name << " stored as " << (c.stored ? c.stored->toString().toStdString() : "missing");
}

const uint32_t kNone = ColorValue::clNone;

// Worked cases: Format 9, -1 and "zip" read as 1 while 2 is kept; AccountCount 150 is capped at
// 100 and -3 raised to 0; StartMinimized reads 5 or "yes" as true; LineColor 255 is kept;
// FontBackgroundColor 0x1FFFFFFF reads as kNone; SMTPPort_3 with 70000 reads as 25.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsTableRead,
    ::testing::Values(
        ReadCase{"Format", 9, 1}, ReadCase{"Format", 2, 2}, ReadCase{"Format", -1, 1},
        ReadCase{"Format", QStringLiteral("zip"), 1}, ReadCase{"Format", std::nullopt, 1},
        ReadCase{"PenWidth", 7, 0}, ReadCase{"PenWidth", 4, 4}, ReadCase{"PenWidth", -1, 0},
        ReadCase{"JPEG compression quality", 0, 50}, ReadCase{"JPEG compression quality", 80, 80},
        ReadCase{"JPEG compression quality", QStringLiteral("high"), 50},
        ReadCase{"AccountCount", 150, 100}, ReadCase{"AccountCount", -3, 0},
        ReadCase{"AccountCount", std::nullopt, 0}, ReadCase{"FontSize", std::nullopt, 10},
        ReadCase{"FontSize", 0, 10}, ReadCase{"FontSize", 14, 14},
        ReadCase{"StartMinimized", 0, false}, ReadCase{"StartMinimized", 5, true},
        ReadCase{"StartMinimized", QStringLiteral("yes"), true},
        ReadCase{"StartMinimized", std::nullopt, true},
        ReadCase{"MoveToSentItems", std::nullopt, true},
        ReadCase{"AutoAddLegend", std::nullopt, false},
        ReadCase{"LineColor", 255, QVariant::fromValue(uint32_t{255})},
        ReadCase{"LineColor", std::nullopt, QVariant::fromValue(uint32_t{0})},
        ReadCase{"FontBackgroundColor", std::nullopt, QVariant::fromValue(uint32_t{0xFFFFFF})},
        ReadCase{"FontBackgroundColor", 0x1FFFFFFF, QVariant::fromValue(kNone)},
        ReadCase{"HotKey", std::nullopt, QStringLiteral("Ctrl+A")},
        ReadCase{"HotKey", QStringLiteral("Shift+F5"), QStringLiteral("Shift+F5")},
        ReadCase{"CaptureMode", std::nullopt, QStringLiteral("Whole Screen")},
        ReadCase{"SMTPPort_3", 70000, 25}, ReadCase{"SMTPPort_0", 587, 587},
        ReadCase{"SMTPServer_0", std::nullopt, QString()}));

TEST(SettingsTableEntries, EveryValueHasOneEntryWithADefault) {
    QStringList seen;
    for (const SettingsTable::Entry& e : SettingsTable::entries()) {
        // Names must be unique, because entry() looks an entry up by name.
        EXPECT_FALSE(seen.contains(e.name)) << e.name.toStdString();
        seen << e.name;
        // Only string entries may lack a valid default; a missing SMTPServer_0 reads as an empty
        // QString.
        EXPECT_TRUE(e.defaultValue.isValid() || e.type == SettingsTable::Type::String);
    }
    // A numbered per-account name resolves to the entry of its prefix.
    EXPECT_EQ(SettingsTable::entry(QStringLiteral("FromEmail_12")).name,
              QStringLiteral("FromEmail_"));
}

class DialogReading : public SettingsFixture {
  protected:
    DialogSettings read() {
        restart();
        // Each read builds a vault over the fixture's fake secret store.
        PasswordVault vault(&secrets);
        return SettingsReader::readDialog(store(), vault);
    }
    void account(int n, const QString& name, const QString& server) {
        put(QStringLiteral("EmailAccount_%1").arg(n), name);
        put(QStringLiteral("SMTPServer_%1").arg(n), server);
    }
    FakeSecretStore secrets;
};

// On an empty file the dialog reading still creates the file, leaves each optional value unset and
// selects no account.
TEST_F(DialogReading, FirstStartCreatesTheKeyAndReadsNothing) {
    const DialogSettings s = read();
    EXPECT_TRUE(s.keyOpened);
    EXPECT_TRUE(QFile::exists(iniPath()));
    EXPECT_FALSE(s.jpegQuality || s.hotKey || s.captureMode || s.startMinimized);
    EXPECT_TRUE(s.accountNames.isEmpty());
    EXPECT_EQ(s.accountSelected, -1);
}

TEST_F(DialogReading, TwoAccountsWithoutAccountSelectedSelectTheFirst) {
    put(QStringLiteral("AccountCount"), 2);
    account(0, QStringLiteral("Home"), QStringLiteral("smtp.home"));
    account(1, QStringLiteral("Work"), QStringLiteral("smtp.work"));
    const DialogSettings s = read();
    EXPECT_EQ(s.accountNames, QStringList({QStringLiteral("Home"), QStringLiteral("Work")}));
    EXPECT_EQ(s.accountSelected, 0);
    EXPECT_EQ(s.accounts.at(1).SMTPServer, QStringLiteral("smtp.work"));
}

TEST_F(DialogReading, AccountSelectedNamingNoAccountSelectsNone) {
    // 2 and 7 lie past the last of two accounts and -5 is negative, so each gives -1; each pass
    // rewrites the accounts and restarts before reading.
    for (int stored : {2, 7, -5}) {
        put(QStringLiteral("AccountCount"), 2);
        account(0, QStringLiteral("Home"), QString());
        account(1, QStringLiteral("Work"), QString());
        put(QStringLiteral("AccountSelected"), stored);
        EXPECT_EQ(read().accountSelected, -1) << stored;
    }
    put(QStringLiteral("AccountSelected"), -1);
    EXPECT_EQ(read().accountSelected, -1);
}

// Account 1 has a server but no name, so it is skipped; C moves to place 1, names and records stay
// paired, and AccountSelected 1 then points at C.
TEST_F(DialogReading, MissingAccountNameSkipsTheAccountAndKeepsThePairs) {
    put(QStringLiteral("AccountCount"), 3);
    account(0, QStringLiteral("A"), QStringLiteral("a.example"));
    put(QStringLiteral("SMTPServer_1"), QStringLiteral("orphan.example"));
    account(2, QStringLiteral("C"), QStringLiteral("c.example"));
    put(QStringLiteral("AccountSelected"), 1);
    const DialogSettings s = read();
    ASSERT_EQ(s.accountNames, QStringList({QStringLiteral("A"), QStringLiteral("C")}));
    ASSERT_EQ(s.accounts.size(), 2);
    EXPECT_EQ(s.accounts.at(1).SMTPServer, QStringLiteral("c.example"));
    EXPECT_EQ(s.accountSelected, 1);
}

// AccountCount is capped at 100, so accounts 100 and 101 are not read even though they are named.
TEST_F(DialogReading, AccountCountAboveTheTableReadsTheFirstHundred) {
    put(QStringLiteral("AccountCount"), 250);
    for (int n = 0; n < 102; ++n) {
        account(n, QStringLiteral("Account %1").arg(n + 1), QString());
    }
    EXPECT_EQ(read().accountNames.size(), 100);
}

// A text in a yes/no field and a list in a text field leave those fields cleared; the rest of the
// account is still read. Port 25, StartTlsWhenOffered and Password are what an account gets where
// nothing is stored.
TEST_F(DialogReading, WrongTypedAccountFieldsStayClearedAndTheRestIsRead) {
    put(QStringLiteral("AccountCount"), 1);
    account(0, QStringLiteral("A"), QStringLiteral("smtp.a"));
    put(QStringLiteral("SMTPAuthenticate_0"), QStringLiteral("sometimes"));
    put(QStringLiteral("FromName_0"), QStringList({QStringLiteral("x"), QStringLiteral("y")}));
    put(QStringLiteral("FromEmail_0"), QStringLiteral("a@example.org"));
    const EmailAccountType a = read().accounts.value(0);
    EXPECT_FALSE(a.SMTPAuthenticate);
    EXPECT_TRUE(a.FromName.isEmpty());
    EXPECT_EQ(a.FromEmail, QStringLiteral("a@example.org"));
    EXPECT_EQ(a.SMTPPort, 25);
    EXPECT_EQ(a.Security, SmtpSecurity::StartTlsWhenOffered);
    EXPECT_EQ(a.SignIn, SmtpSignIn::Password);
}

// Only the known text maps to OAuth2; any other text falls back to Password.
TEST_F(DialogReading, AnUnknownSignInMethodReadsAsPassword) {
    put(QStringLiteral("AccountCount"), 2);
    account(0, QStringLiteral("A"), QStringLiteral("smtp.a"));
    account(1, QStringLiteral("B"), QStringLiteral("smtp.b"));
    put(QStringLiteral("SMTPSignInMethod_0"), QStringLiteral("OAuth 2.0"));
    put(QStringLiteral("SMTPSignInMethod_1"), QStringLiteral("Kerberos"));
    const DialogSettings s = read();
    EXPECT_EQ(s.accounts.value(0).SignIn, SmtpSignIn::OAuth2);
    EXPECT_EQ(s.accounts.value(1).SignIn, SmtpSignIn::Password);
}

TEST_F(DialogReading, ValuesOfTheDialogArePassedOnWhenPresent) {
    put(QStringLiteral("HotKey"), QStringLiteral("Shift+F5"));
    put(QStringLiteral("CaptureMode"), QStringLiteral("Foreground Window"));
    put(QStringLiteral("StartMinimized"), 0);
    // 300 is out of range, so jpegQuality stays unset and is not clamped; AutoAddLegend, never
    // written, also stays unset.
    put(QStringLiteral("JPEG compression quality"), 300);
    const DialogSettings s = read();
    EXPECT_EQ(s.hotKey, QStringLiteral("Shift+F5"));
    EXPECT_EQ(s.captureMode, QStringLiteral("Foreground Window"));
    EXPECT_EQ(s.startMinimized, false);
    EXPECT_FALSE(s.jpegQuality.has_value());
    EXPECT_FALSE(s.autoAddLegend.has_value());
}

class MainReading : public SettingsFixture {
  protected:
    MainSettings read() {
        restart();
        return SettingsReader::readMain(store(), programFolder());
    }
    // A subfolder of the temporary folder that no test creates.
    QString programFolder() const { return dir().file(QStringLiteral("program")); }
};

// With no file the reading reports the key as created, and its first-start defaults are read back
// by a fresh store after the restart; SWFolder is not written.
TEST_F(MainReading, WithoutAKeyWritesTheFirstStartDefaults) {
    const MainSettings s = read();
    EXPECT_TRUE(s.keyCreated);
    EXPECT_EQ(s.swFolder, programFolder() + QLatin1Char('/'));
    EXPECT_EQ(s.format, 1);
    EXPECT_EQ(s.fontChoice, MainSettings::FontChoice::Select);
    restart();
    EXPECT_EQ(store().readInteger(QStringLiteral("PenWidth")), 0);
    EXPECT_EQ(store().readColor(QStringLiteral("FontBackgroundColor")), 0xFFFFFFu);
    EXPECT_EQ(store().readString(QStringLiteral("FontName")), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(store().readInteger(QStringLiteral("FontSize")), 10);
    EXPECT_EQ(store().readInteger(QStringLiteral("Format")), 1);
    EXPECT_FALSE(store().contains(QStringLiteral("SWFolder")));
}

// A stored folder that does not exist, or an empty one, falls back to the program folder with a
// trailing slash; storedSWFolder keeps the text as it was stored.
TEST_F(MainReading, AVanishedDocumentsFolderFallsBackToTheProgramFolder) {
    put(QStringLiteral("SWFolder"), dir().file(QStringLiteral("gone")));
    MainSettings s = read();
    EXPECT_EQ(s.swFolder, programFolder() + QLatin1Char('/'));
    EXPECT_EQ(s.storedSWFolder, dir().file(QStringLiteral("gone")));
    put(QStringLiteral("SWFolder"), dir().path());
    EXPECT_EQ(read().swFolder, dir().path() + QLatin1Char('/'));
    put(QStringLiteral("SWFolder"), QString());
    EXPECT_EQ(read().swFolder, programFolder() + QLatin1Char('/'));
}

// With the key present, a missing or empty FontName keeps the font, a name asks for it to be
// selected, and a list in its place asks for the first font.
TEST_F(MainReading, FontNameChoices) {
    put(QStringLiteral("Format"), 0);  // the key exists
    EXPECT_EQ(read().fontChoice, MainSettings::FontChoice::Keep);
    put(QStringLiteral("FontName"), QString());
    EXPECT_EQ(read().fontChoice, MainSettings::FontChoice::Keep);
    put(QStringLiteral("FontName"), QStringLiteral("dejavu sans"));
    EXPECT_EQ(read().fontChoice, MainSettings::FontChoice::Select);
    put(QStringLiteral("FontName"), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(read().fontChoice, MainSettings::FontChoice::First);
}

// Format 9 is out of range and reads as 1; PenWidth 3 stays a list index; a missing
// FontBackgroundColor gets 0xFFFFFF; the existing key makes keyCreated false.
TEST_F(MainReading, StoredDrawingValuesAndFormat) {
    put(QStringLiteral("Format"), 9);
    put(QStringLiteral("PenWidth"), 3);
    put(QStringLiteral("LineColor"), 0xFF);
    put(QStringLiteral("FontSize"), 16);
    const MainSettings s = read();
    EXPECT_FALSE(s.keyCreated);
    EXPECT_EQ(s.format, 1);
    EXPECT_EQ(s.penWidthIndex, 3);
    EXPECT_EQ(s.lineColor, 0xFFu);
    EXPECT_EQ(s.fontBackgroundColor, 0xFFFFFFu);
    EXPECT_EQ(s.fontSize, 16);
}

}  // namespace
