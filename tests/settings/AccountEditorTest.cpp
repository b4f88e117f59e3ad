/*
 * Tests the account editor, TfrmEmailProperties, together with the account list of the Properties
 * dialog, over DialogFixture's settings. startWithAccounts puts two accounts into the settings
 * before start and selects the second one. runEditor opens the editor modally, runs edit inside
 * its loop and then closes it with OK or Cancel. The checks compare widgets, records saved in
 * accounts(), values stored after stop, and the fake secret store. The FromList tests add the main
 * window's sender combo box through MainFromList.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>

#include "DialogFixture.h"
#include "settings/AccountCheck.h"
#include "settings/MainFromList.h"

namespace {

class AccountEditor : public DialogFixture {
  protected:
    // Keys carry the account's index as a suffix, such as SMTPServer_1. The values must be put
    // before start, because start reads them.
    void startWithAccounts() {
        put(QStringLiteral("AccountCount"), 2);
        for (int n = 0; n < 2; ++n) {
            put(QStringLiteral("EmailAccount_%1").arg(n), QStringLiteral("Acc%1").arg(n));
            put(QStringLiteral("SMTPServer_%1").arg(n), QStringLiteral("smtp%1.example").arg(n));
            put(QStringLiteral("FromName_%1").arg(n), QStringLiteral("Name%1").arg(n));
            put(QStringLiteral("FromEmail_%1").arg(n), QStringLiteral("n%1@example.org").arg(n));
        }
        put(QStringLiteral("AccountSelected"), 1);
        start();
    }
    // Opens the editor modally and closes it from inside its loop after `edit`.
    void runEditor(const std::function<void()>& edit, bool accept) {
        // A zero-delay timer runs only once btnEditMailAccountClick has entered the editor's modal
        // loop, so edit works on the shown dialog. Accepting or rejecting it then lets that call
        // return.
        QTimer::singleShot(0, editor.get(), [this, edit, accept] {
            edit();
            accept ? editor->accept() : editor->reject();
        });
        props->btnEditMailAccountClick();
    }
};

TEST_F(AccountEditor, NoAccountsLeaveTheEditorEmptyAndDisabled) {
    start();
    for (QWidget* w : std::initializer_list<QWidget*>{
             editor->edSMTPServer, editor->edSMTPUser, editor->edSMTPPassword, editor->edFromName,
             editor->edFromEmail, editor->mmSignature, editor->cbSMTPAuthenticate,
             editor->cbSMTPSavePassword}) {
        // The class name in the message tells which widget stayed enabled.
        EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
    }
    EXPECT_TRUE(editor->edSMTPServer->text().isEmpty());
    // With no account, the title carries no account name, unlike "Acc1 Properties".
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("EmailProperties"));
}

TEST_F(AccountEditor, StartLoadsTheSelectedAccountIntoTheFields) {
    startWithAccounts();
    EXPECT_EQ(props->cbEmailAccount->currentText(), QStringLiteral("Acc1"));
    EXPECT_EQ(editor->edSMTPServer->text(), QStringLiteral("smtp1.example"));
    EXPECT_EQ(editor->cbFrom(), QStringLiteral("Name1 <n1@example.org>"));
    EXPECT_EQ(props->lbName->text(), QStringLiteral("Name: Name1"));
    EXPECT_EQ(props->lbEmail->text(), QStringLiteral("E-mail: n1@example.org"));
    EXPECT_TRUE(props->btnDelMailAccount->isEnabled());
}

TEST_F(AccountEditor, SenderTextFollowsNameAndAddress) {
    startWithAccounts();
    editor->edFromName->setText(QString());
    editor->edFromEmail->setText(QStringLiteral("me@example.org"));
    EXPECT_EQ(editor->cbFrom(), QStringLiteral(" <me@example.org>"));
}

TEST_F(AccountEditor, AuthenticateEnablesUserPasswordAndSavePassword) {
    startWithAccounts();
    runEditor(
        [this] {
            EXPECT_FALSE(editor->edSMTPUser->isEnabled());
            EXPECT_FALSE(editor->cbSMTPSavePassword->isEnabled());
            // Authentication starts off, so user and save-password are disabled until the box is
            // clicked.
            editor->cbSMTPAuthenticate->click();
            EXPECT_TRUE(editor->edSMTPUser->isEnabled());
            EXPECT_TRUE(editor->edSMTPPassword->isEnabled());
            EXPECT_TRUE(editor->cbSMTPSavePassword->isEnabled());
            EXPECT_EQ(editor->edSMTPPassword->echoMode(), QLineEdit::Password);
        },
        false);
}

TEST_F(AccountEditor, AProviderPresetFillsServerAndEndpointsAndSaysWhatTheBuildLacks) {
    startWithAccounts();
    QSignalSpy signIn(editor.get(), &TfrmEmailProperties::signInRequested);
    runEditor(
        [&] {
            editor->cbSMTPAuthenticate->click();
            // The sign-in button stays disabled until OAuth2 is chosen.
            EXPECT_FALSE(editor->bnSignIn->isEnabled());
            editor->cbSignIn->setCurrentIndex(static_cast<int>(SmtpSignIn::OAuth2));
            editor->cbProvider->setCurrentIndex(0);
            // setCurrentIndex does not emit activated, which Qt emits only on user choice, so the
            // test emits it to make the preset fill the fields.
            emit editor->cbProvider->activated(0);
            EXPECT_EQ(editor->cbProvider->currentText(), "Gmail");
            EXPECT_EQ(editor->edSMTPServer->text(), "smtp.gmail.com");
            EXPECT_EQ(editor->sePort->value(), 587);
            EXPECT_EQ(editor->cbSecurity->currentText(), "STARTTLS required");
            EXPECT_EQ(editor->edAuthorizeURL->text(),
                      "https://accounts.google.com/o/oauth2/v2/auth");
            EXPECT_EQ(editor->edTokenURL->text(), "https://oauth2.googleapis.com/token");
            EXPECT_EQ(editor->edScope->text(), "https://mail.google.com/");
            // A preset's endpoints are not typed; the client ID may be, per account.
            EXPECT_FALSE(editor->edTokenURL->isEnabled());
            EXPECT_TRUE(editor->edClientID->isEnabled());
            // Under OAuth2 the password field is disabled.
            EXPECT_FALSE(editor->edSMTPPassword->isEnabled());
            // The test build is given no client IDs.
            EXPECT_EQ(editor->lbSignInNotice->text(),
                      "This build of Shotwire has no OAuth 2.0 client ID for Gmail: type the "
                      "client ID your organisation registered for it, or use an app password.");
            editor->edClientID->setText("1234.apps.example");
            EXPECT_EQ(editor->lbSignInNotice->text(), "");
            // The click emits signInRequested once, and the editor is then accepted, so the
            // choices are saved to record 1.
            editor->bnSignIn->click();
        },
        true);
    EXPECT_EQ(signIn.size(), 1);
    const EmailAccountType& saved = accounts().record(1);
    EXPECT_EQ(saved.SignIn, SmtpSignIn::OAuth2);
    EXPECT_EQ(saved.OAuthProvider, "Gmail");
    EXPECT_EQ(saved.OAuthClientID, "1234.apps.example");
    EXPECT_EQ(saved.SMTPServer, "smtp.gmail.com");
    EXPECT_TRUE(saved.SMTPAuthenticate);
}

TEST_F(AccountEditor, ACustomProviderTakesTypedEndpointsAndEveryControlHasAName) {
    startWithAccounts();
    runEditor(
        [&] {
            editor->cbSMTPAuthenticate->click();
            editor->cbSignIn->setCurrentIndex(static_cast<int>(SmtpSignIn::OAuth2));
            const int custom = editor->cbProvider->findText("Custom");
            // Custom must be the last provider, after every preset.
            ASSERT_EQ(custom, editor->cbProvider->count() - 1);
            editor->cbProvider->setCurrentIndex(custom);
            emit editor->cbProvider->activated(custom);
            // Choosing Custom leaves the server already typed unchanged.
            EXPECT_EQ(editor->edSMTPServer->text(), "smtp1.example");  // kept
            EXPECT_TRUE(editor->edTokenURL->isEnabled());
            editor->edAuthorizeURL->setText("https://login.example/authorize");
            editor->edTokenURL->setText("https://login.example/token");
            editor->edScope->setText("smtp offline_access");
            editor->edClientID->setText("shotwire");
            for (QWidget* w : std::initializer_list<QWidget*>{
                     editor->cbSignIn, editor->cbProvider, editor->edAuthorizeURL,
                     editor->edTokenURL, editor->edClientID, editor->edScope, editor->bnSignIn,
                     editor->lbSignInNotice}) {
                // Each sign-in control needs an accessible name, and the class name in the message
                // says which one lacks it.
                EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
            }
        },
        true);
    const EmailAccountType& saved = accounts().record(1);
    EXPECT_EQ(saved.OAuthProvider, "Custom");
    EXPECT_EQ(saved.OAuthAuthorizeURL, "https://login.example/authorize");
    EXPECT_EQ(saved.OAuthTokenURL, "https://login.example/token");
    EXPECT_EQ(saved.OAuthScope, "smtp offline_access");
    EXPECT_EQ(saved.OAuthClientID, "shotwire");
}

TEST_F(AccountEditor, OkRenamesAndStoresTheFieldsCancelPutsThemBack) {
    startWithAccounts();
    runEditor(
        [this] {
            EXPECT_EQ(editor->edAccount->text(), QStringLiteral("Acc1"));
            EXPECT_EQ(editor->windowTitle(), QStringLiteral("Acc1 Properties"));
            editor->edAccount->setText(QStringLiteral("Office"));
            editor->edSMTPServer->setText(QStringLiteral("office.example"));
            editor->sePort->setValue(465);
            // The security combo's indices follow SmtpSecurity's values.
            editor->cbSecurity->setCurrentIndex(static_cast<int>(SmtpSecurity::SslTls));
            editor->mmSignature->setPlainText(QStringLiteral("line 1\nline 2"));
        },
        true);
    EXPECT_EQ(props->cbEmailAccount->itemText(1), QStringLiteral("Office"));
    EXPECT_EQ(props->cbEmailAccount->currentIndex(), 1);
    const EmailAccountType& r = accounts().record(1);
    EXPECT_EQ(r.SMTPServer, QStringLiteral("office.example"));
    EXPECT_EQ(r.SMTPPort, 465);
    EXPECT_EQ(r.Security, SmtpSecurity::SslTls);
    EXPECT_EQ(r.Signature, QStringLiteral("line 1\r\nline 2"));

    // Cancel puts back both the name in the list and the fields from the saved record.
    runEditor(
        [this] {
            editor->edAccount->setText(QStringLiteral("Renamed"));
            editor->edSMTPServer->setText(QStringLiteral("typo.example"));
        },
        false);
    EXPECT_EQ(props->cbEmailAccount->itemText(1), QStringLiteral("Office"));
    EXPECT_EQ(editor->edSMTPServer->text(), QStringLiteral("office.example"));
    EXPECT_EQ(accounts().editorFields().SMTPServer, QStringLiteral("office.example"));
}

TEST_F(AccountEditor, CancellingThePropertiesDialogKeepsConfirmedAccountChanges) {
    startWithAccounts();
    open(TfrmProperties::General);
    // The accepted change to account 1 must survive the Properties dialog's Cancel. Switching to
    // account 0 loads smtp0.example, and reject returns to Acc1 with the change kept.
    runEditor([this] { editor->edSMTPServer->setText(QStringLiteral("kept.example")); }, true);
    props->cbEmailAccount->setCurrentIndex(0);
    EXPECT_EQ(editor->edSMTPServer->text(), QStringLiteral("smtp0.example"));
    props->reject();
    EXPECT_EQ(props->cbEmailAccount->currentText(), QStringLiteral("Acc1"));
    EXPECT_EQ(editor->edSMTPServer->text(), QStringLiteral("kept.example"));
}

TEST_F(AccountEditor, CancelAfterRemovingTheRememberedAccountSelectsNone) {
    startWithAccounts();
    open(TfrmProperties::General);
    // Answers Yes to the question of whether to delete the account.
    prompts.answer(Prompts::Button::Yes);
    props->cbEmailAccount->setCurrentIndex(1);
    QTest::mouseClick(props->btnDelMailAccount, Qt::LeftButton);
    EXPECT_EQ(accounts().names(), QStringList{QStringLiteral("Acc0")});
    props->reject();
    // The remembered account, Acc1, is gone, so Cancel selects none (-1), empties and disables the
    // editor, and disables the edit button.
    EXPECT_EQ(props->cbEmailAccount->currentIndex(), -1);
    EXPECT_FALSE(editor->edSMTPServer->isEnabled());
    EXPECT_TRUE(editor->edSMTPServer->text().isEmpty());
    EXPECT_FALSE(props->btnEditMailAccount->isEnabled());
}

TEST_F(AccountEditor, SavingAPasswordWithoutAStoreIsExplainedOnce) {
    secrets.available = false;
    startWithAccounts();
    // Answers OK to the notice about the missing store. Two saves then ask only once.
    prompts.answer(Prompts::Button::Ok);
    for (int i = 0; i < 2; ++i) {
        runEditor(
            [this] {
                editor->cbSMTPAuthenticate->setChecked(true);
                editor->cbSMTPSavePassword->setChecked(true);
                editor->edSMTPPassword->setText(QStringLiteral("pw"));
            },
            true);
    }
    EXPECT_EQ(prompts.asked().size(), 1u);
    // The password stays in memory for the session, but no line ending in "=pw" reaches the
    // settings file.
    EXPECT_EQ(accounts().editorFields().SMTPPassword, QStringLiteral("pw"));
    ASSERT_TRUE(stop());
    EXPECT_FALSE(iniText().contains(QStringLiteral("=pw")));
}

TEST_F(AccountEditor, PasswordsSavedAtExitComeBackFromTheSecretStore) {
    startWithAccounts();
    runEditor(
        [this] {
            editor->cbSMTPAuthenticate->setChecked(true);
            editor->cbSMTPSavePassword->setChecked(true);
            editor->edSMTPPassword->setText(QStringLiteral("kept-secret"));
        },
        true);
    ASSERT_TRUE(stop());
    EXPECT_FALSE(iniText().contains(QStringLiteral("kept-secret")));
    // start rebuilds the settings and dialogs, while the fixture's secrets survive, so the
    // password must come back from the store.
    start();
    EXPECT_EQ(editor->edSMTPPassword->text(), QStringLiteral("kept-secret"));
}

TEST_F(AccountEditor, EditsInTheOpenEditorAreStoredAtExit) {
    startWithAccounts();
    // A change made without OK is still written at stop, under the selected account's key
    // FromName_1.
    editor->edFromName->setText(QStringLiteral("Unsaved"));
    ASSERT_TRUE(stop());
    EXPECT_EQ(store().readString(QStringLiteral("FromName_1")), QStringLiteral("Unsaved"));
}

class FromList : public AccountEditor {
  protected:
    // Stands in for the main window's list of senders.
    QComboBox cbfrom;
};

TEST_F(FromList, ShowsOneEntryPerAccountAndSwitchesTheSendingAccount) {
    startWithAccounts();
    MainFromList list(accounts(), &cbfrom);
    list.UpdateMainFromCB();
    ASSERT_EQ(cbfrom.count(), 2);
    EXPECT_EQ(cbfrom.itemText(0), QStringLiteral("Name0 <n0@example.org>"));
    // The current entry follows AccountSelected, which is 1.
    EXPECT_EQ(cbfrom.currentIndex(), 1);
    EXPECT_EQ(editor->edSMTPServer->text(), QStringLiteral("smtp1.example"));

    // Switching the sender switches the Properties list. The unconfirmed edit is saved into record
    // 1 before account 0 is loaded, and the new selection is written at stop.
    editor->edSMTPServer->setText(QStringLiteral("changed1.example"));
    cbfrom.setCurrentIndex(0);
    EXPECT_EQ(props->cbEmailAccount->currentIndex(), 0);
    EXPECT_EQ(editor->edSMTPServer->text(), QStringLiteral("smtp0.example"));
    EXPECT_EQ(accounts().record(1).SMTPServer, QStringLiteral("changed1.example"));
    ASSERT_TRUE(stop());
    EXPECT_EQ(store().readInteger(QStringLiteral("AccountSelected")), 0);
}

TEST_F(FromList, RefillingDoesNotSwitchAccounts) {
    startWithAccounts();
    MainFromList list(accounts(), &cbfrom);
    editor->edSMTPServer->setText(QStringLiteral("unsaved.example"));
    list.UpdateMainFromCB();
    // Refilling twice must not reload the editor, so the unsaved text survives.
    list.UpdateMainFromCB();
    EXPECT_EQ(editor->edSMTPServer->text(), QStringLiteral("unsaved.example"));
    // The list refills when the Properties dialog closes.
    QObject::connect(props.get(), &TfrmProperties::closed, &list, &MainFromList::UpdateMainFromCB);
    open(TfrmProperties::General);
    // closeWhenShown polls every 5 milliseconds, so it can close the editor that the add button
    // opens modally.
    closeWhenShown(editor.get(), true);
    QTest::mouseClick(props->btnAddMailAccount, Qt::LeftButton);  // opens the editor modally
    EXPECT_EQ(accounts().count(), 3);
    props->accept();
    EXPECT_EQ(cbfrom.count(), 3);
    // After the add, the list holds three entries and the new account is current.
    EXPECT_EQ(cbfrom.currentIndex(), 2);
}

TEST_F(AccountEditor, CheckSMTPandFromOpensThePropertiesOnlyForAnIncompleteAccount) {
    startWithAccounts();
    int shown = 0;
    // Counts calls, and checks that a prompt is pending while the Properties dialog would be
    // shown.
    const auto showProperties = [&] {
        ++shown;
        EXPECT_TRUE(settings->accountPromptPending());
    };
    // A complete account gives false, and the dialog is not shown.
    EXPECT_FALSE(AccountCheck::CheckSMTPandFrom(*settings, showProperties));
    // The check reads the account as sending does: saved, not as the editor holds it.
    editor->edFromEmail->setText(QString());
    // An unsaved change in the editor is not seen by the check.
    EXPECT_FALSE(AccountCheck::CheckSMTPandFrom(*settings, showProperties));
    // Once the empty From address is saved, the check returns true and calls showProperties once.
    // The pending flag is cleared again afterwards.
    runEditor([this] { editor->edFromEmail->setText(QString()); }, true);
    EXPECT_TRUE(AccountCheck::CheckSMTPandFrom(*settings, showProperties));
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(settings->accountPromptPending());
}

}  // namespace
