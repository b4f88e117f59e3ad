/*
 * Tests that the settings written at program exit reach the INI store in their stored text form
 * and come back through SettingsReader after a restart. Each test builds an ExitSettings from
 * sample() and hands it to writeAtExit with a PasswordVault over an in-memory FakeSecretStore. It
 * then checks either the raw file text or the values the reader builds from it. Saved passwords
 * travel only through the vault, so the INI text and the fake store's map are checked side by
 * side. SettingsFixture supplies the store, restart(), put(), iniText() and makeReadOnly().
 */
#include <gtest/gtest.h>
#include <QFile>

#include "ExitSettings.h"
#include "FakeSecretStore.h"
#include "SettingsFixture.h"
#include "settings/SettingsReader.h"
#include "settings/SettingsWriter.h"

namespace {

// The secret store is a fixture member, so a vault built after restart() reads what the first
// vault wrote.
class SettingsWriting : public SettingsFixture {
  protected:
    // Builds one settings set that covers every kind of stored value: two accounts (one saving its
    // password, one signing in with OAuth 2.0 and not saving), a name with a comma, a multi-line
    // signature, and colours that include clNone.
    static ExitSettings sample() {
        ExitSettings v;
        v.values.swFolder = QStringLiteral("/home/user/shots/");
        v.values.drawing.lineColor = 0x0000FF;
        v.values.drawing.fontColor = 0x00FF00;
        v.values.drawing.fontBackgroundColor = ColorValue::clNone;
        v.values.drawing.fontName = QStringLiteral("DejaVu Sans");
        v.values.drawing.fontSize = 14;
        v.values.drawing.penWidth = 3;  // the pen-width list's third entry
        // The second name contains a comma, which the file must quote to keep it as one value.
        v.accountNames = {QStringLiteral("Home"), QStringLiteral("Work, main")};
        EmailAccountType home;
        home.SMTPServer = QStringLiteral("smtp.home.example");
        home.FromName = QStringLiteral("Ann");
        home.FromEmail = QStringLiteral("ann@home.example");
        home.SMTPUser = QStringLiteral("ann");
        home.SMTPPassword = QStringLiteral("s3cret, really");
        home.SMTPAuthenticate = true;
        home.SMTPSavePassword = true;
        // The CRLF breaks in the signature check that line breaks are written escaped and do not
        // split the INI line.
        home.Signature = QStringLiteral("Ann\r\n-- \r\nsent with care");
        home.SMTPPort = 587;
        home.Security = SmtpSecurity::StartTlsRequired;
        EmailAccountType work;
        work.SMTPServer = QStringLiteral("mail.work.example");
        work.SMTPPassword = QStringLiteral("typed-each-time");
        work.SignIn = SmtpSignIn::OAuth2;
        work.OAuthProvider = QStringLiteral("Custom");
        work.OAuthAuthorizeURL = QStringLiteral("https://login.work.example/authorize");
        work.OAuthTokenURL = QStringLiteral("https://login.work.example/token");
        work.OAuthClientID = QStringLiteral("shotwire-desktop");
        work.OAuthScope = QStringLiteral("https://mail.work.example/smtp offline_access");
        v.accounts = {home, work};
        // Selecting the second account, index 1, shows on read-back that the selection is not
        // reset to 0.
        v.accountSelected = 1;
        v.values.hotKey = QStringLiteral("Ctrl+Alt+S");
        v.values.captureMode = QStringLiteral("Foreground Window");
        v.values.startMinimized = false;
        v.values.autoAddLegend = true;
        v.values.moveToSentItems = false;
        v.values.jpegQuality = 85;
        v.values.format = 2;
        return v;
    }
    FakeSecretStore secrets;
};

TEST_F(SettingsWriting, ExitValuesComeBackAtTheNextStart) {
    const ExitSettings v = sample();
    PasswordVault vault(&secrets);
    // writeAtExit reports success as a bool, and every later check depends on the write, hence
    // ASSERT.
    ASSERT_TRUE(writeAtExit(store(), v, vault));
    // Reading after restart() checks the values as they come back at the next start, not within
    // the same session.
    restart();

    // A fresh vault, as a new start would build, over the same fake secret store the first vault
    // wrote to.
    PasswordVault again(&secrets);
    const DialogSettings d = SettingsReader::readDialog(store(), again);
    EXPECT_EQ(d.hotKey, v.values.hotKey);
    EXPECT_EQ(d.captureMode, v.values.captureMode);
    EXPECT_EQ(d.startMinimized, false);
    EXPECT_EQ(d.autoAddLegend, true);
    EXPECT_EQ(d.moveToSentItems, false);
    EXPECT_EQ(d.jpegQuality, 85);
    EXPECT_EQ(d.accountNames, v.accountNames);
    EXPECT_EQ(d.accountSelected, 1);
    // The first account saves its password, so it comes back whole, with the password taken from
    // the secret store.
    EXPECT_EQ(d.accounts.at(0), v.accounts.at(0));
    EmailAccountType work = v.accounts.at(1);
    work.SMTPPassword.clear();  // not saved: typed again after a restart
    EXPECT_EQ(d.accounts.at(1), work);

    const MainSettings m = SettingsReader::readMain(store(), dir().path());
    EXPECT_EQ(m.storedSWFolder, v.values.swFolder);
    EXPECT_EQ(m.format, 2);
    // The pen width of 3 set in sample() reads back as list index 2, one less than the width.
    EXPECT_EQ(m.penWidthIndex, 2);
    EXPECT_EQ(m.lineColor, v.values.drawing.lineColor);
    EXPECT_EQ(m.fontColor, v.values.drawing.fontColor);
    // clNone comes back as itself, not as a concrete colour.
    EXPECT_EQ(m.fontBackgroundColor, ColorValue::clNone);
    EXPECT_EQ(m.fontName, v.values.drawing.fontName);
    EXPECT_EQ(m.fontSize, 14);
}

// The file itself, read as text: names and number forms as the settings list gives them
// (booleans 0/1, colours as 0x00BBGGRR in decimal, the pen as its list index).
TEST_F(SettingsWriting, TheFileHoldsEveryValueInItsStoredForm) {
    PasswordVault vault(&secrets);
    ASSERT_TRUE(writeAtExit(store(), sample(), vault));
    const QStringList lines = iniText().split(QLatin1Char('\n'));
    // Each expected line must appear whole among the file's lines, and the streamed text names any
    // that is missing. For example, lineColor 0x0000FF is written as 255, fontColor 0x00FF00 as
    // 65280, and pen width 3 as index 2. A key with spaces is written with %20, the comma name is
    // quoted, and the signature's CRLF appears as the escaped text \r\n.
    for (const char* line : {
             "HotKey=Ctrl+Alt+S",
             "CaptureMode=Foreground Window",
             "StartMinimized=0",
             "AutoAddLegend=1",
             "MoveToSentItems=0",
             "JPEG%20compression%20quality=85",
             "AccountCount=2",
             "AccountSelected=1",
             "EmailAccount_0=Home",
             "EmailAccount_1=\"Work, main\"",
             "SMTPServer_0=smtp.home.example",
             "SMTPServer_1=mail.work.example",
             "SMTPUser_0=ann",
             "SMTPSavePassword_0=1",
             "SMTPSavePassword_1=0",
             "SMTPAuthenticate_0=1",
             "SMTPAuthenticate_1=0",
             "FromName_0=Ann",
             "FromEmail_0=ann@home.example",
             "Signature_0=Ann\\r\\n-- \\r\\nsent with care",
             "SMTPSignInMethod_0=Password",
             "SMTPSignInMethod_1=OAuth 2.0",
             "OAuthProvider_1=Custom",
             "OAuthAuthorizeURL_1=https://login.work.example/authorize",
             "OAuthTokenURL_1=https://login.work.example/token",
             "OAuthClientID_1=shotwire-desktop",
             "OAuthScope_1=https://mail.work.example/smtp offline_access",
             "SWFolder=/home/user/shots/",
             "Format=2",
             "PenWidth=2",
             "LineColor=255",
             "FontColor=65280",
             "FontBackgroundColor=536870911",
             "FontName=DejaVu Sans",
             "FontSize=14",
         }) {
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line;
    }
}

TEST_F(SettingsWriting, TheFileHoldsNoPasswordAndTheStoreHoldsTheSavedOne) {
    PasswordVault vault(&secrets);
    ASSERT_TRUE(writeAtExit(store(), sample(), vault));
    const QString text = iniText();
    // Neither password's text may appear anywhere in the file, whether or not its account saves
    // it.
    EXPECT_FALSE(text.contains(QStringLiteral("s3cret")));
    EXPECT_FALSE(text.contains(QStringLiteral("typed-each-time")));
    // Both password keys are still written, each with an empty value that ends the line.
    EXPECT_TRUE(text.contains(QStringLiteral("SMTPPassword_0=\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("SMTPPassword_1=\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("SMTPPort_0=587")));
    // The security mode is written as its display text, not as a number.
    EXPECT_TRUE(text.contains(QStringLiteral("SMTPSecurity_0=STARTTLS required")));
    EXPECT_TRUE(text.contains(QStringLiteral("AccountCount=2")));
    // Account 0's saved password sits in the fake store under the key that PasswordVault::keyFor
    // gives for index 0. Account 1 does not save its password, so it has no entry.
    EXPECT_EQ(secrets.secrets.value(PasswordVault::keyFor(0)), QStringLiteral("s3cret, really"));
    EXPECT_FALSE(secrets.secrets.contains(PasswordVault::keyFor(1)));
}

TEST_F(SettingsWriting, RemovingTheLastOfThreeAccountsKeepsItsOldValuesUnread) {
    // Writes three accounts first, then writes again with only two while passing the earlier
    // count.
    ExitSettings v = sample();
    v.accountNames << QStringLiteral("Third");
    v.accounts << EmailAccountType{};
    v.accounts[2].SMTPServer = QStringLiteral("third.example");
    v.accounts[2].SMTPPassword = QStringLiteral("p3");
    v.accounts[2].SMTPSavePassword = true;
    PasswordVault vault(&secrets);
    ASSERT_TRUE(writeAtExit(store(), v, vault));
    v.accountNames.removeLast();
    v.accounts.removeLast();
    // The fourth argument is the account count of the previous write. With it the writer lowers
    // AccountCount to 2 and drops the saved password of index 2 from the secret store.
    ASSERT_TRUE(writeAtExit(store(), v, vault, 3));
    restart();
    EXPECT_EQ(store().readInteger(QStringLiteral("AccountCount")), 2);
    // The third account's plain values are not erased from the file. They stay, unread, because
    // AccountCount bounds what the reader looks at.
    EXPECT_EQ(store().readString(QStringLiteral("SMTPServer_2")), QStringLiteral("third.example"));
    EXPECT_FALSE(secrets.secrets.contains(PasswordVault::keyFor(2)));
    PasswordVault again(&secrets);
    // Only two names come back, so index 2 is ignored even though its keys remain.
    EXPECT_EQ(SettingsReader::readDialog(store(), again).accountNames.size(), 2);
}

TEST_F(SettingsWriting, MainValuesAreLeftAloneWhenStartUpResolvedNoFolder) {
    put(QStringLiteral("SWFolder"), QStringLiteral("/kept/"));
    ExitSettings v = sample();
    // An empty swFolder stands for a start-up that resolved no folder, and then the main-window
    // values are not written.
    v.values.swFolder.clear();
    PasswordVault vault(&secrets);
    ASSERT_TRUE(writeAtExit(store(), v, vault));
    restart();
    EXPECT_EQ(store().readString(QStringLiteral("SWFolder")), QStringLiteral("/kept/"));
    // sample() sets Format to 2, yet no Format key appears. The whole main group is skipped, not
    // only the folder.
    EXPECT_FALSE(store().contains(QStringLiteral("Format")));
}

TEST_F(SettingsWriting, AReadOnlyFileIsReportedAndLeftAsItWas) {
    put(QStringLiteral("HotKey"), QStringLiteral("F1"));
    // The text is captured before the file is made read-only, so it can be compared after the
    // failed write.
    const QString before = iniText();
    ASSERT_TRUE(before.contains(QStringLiteral("HotKey=F1\n")));
    makeReadOnly();
    PasswordVault vault(&secrets);
    // The reader still returns the stored values and reports through writable that the file cannot
    // be written.
    const auto read = SettingsReader::readDialog(store(), vault);
    EXPECT_FALSE(read.writable);
    EXPECT_EQ(read.hotKey, QStringLiteral("F1")) << "the values are still read";
    // The write reports failure with false, and the unchanged text below shows that nothing was
    // partly written.
    EXPECT_FALSE(writeAtExit(store(), sample(), vault));
    EXPECT_EQ(iniText(), before);
}

}  // namespace
