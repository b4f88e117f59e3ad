/*
 * Edits the selected account of a MailAccounts model in a modal dialog. build creates the controls
 * and connects every edit to fieldsToModel, which copies the controls over a copy of the model's
 * editor record and sets it back. The model's editorChanged signal runs fieldsFromModel, which
 * refills the controls. While it does so, m_filling keeps the controls' own change signals from
 * writing half-filled values back. updateSignInControls works out which sign-in fields are usable
 * from the authentication box and the sign-in method. showEvent and done report opening and
 * closing to the model, and OK with "Save password" checked emits savePasswordChosen.
 */
#include "settings/TfrmEmailProperties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QVBoxLayout>

#include "settings/AccountPresets.h"

namespace {

// The record keeps CR LF between lines; the text control works with LF.
QString toRecord(const QString& text) {
    QString t = text;
    // Existing CR LF pairs are first folded to LF so they are not doubled: "a\r\nb\nc" becomes
    // "a\nb\nc" and then "a\r\nb\r\nc".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

// Only CR LF pairs are folded to LF; a lone CR stays in the text.
QString fromRecord(const QString& text) {
    QString t = text;
    return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

TfrmEmailProperties::TfrmEmailProperties(MailAccounts& accounts, QWidget* parent)
    : QDialog(parent), m_accounts(accounts) {
    // The placeholder title is replaced by edAccountChange as soon as showEvent puts the account
    // name into edAccount.
    setWindowTitle(QStringLiteral("EmailProperties"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint);
    setModal(true);
    build();
    // Any change the model announces, including a different selection, refills every control and
    // re-derives which controls are enabled.
    connect(&m_accounts, &MailAccounts::editorChanged, this, [this] {
        fieldsFromModel();
        UpdateEnableStatus();
    });
    // The first fill happens here because no editorChanged has been emitted yet.
    fieldsFromModel();
    UpdateEnableStatus();
}

// Labels made here go into m_labels, which UpdateEnableStatus enables and disables together; the
// "Account" label is built without it and always stays enabled.
QLabel* TfrmEmailProperties::label(const QString& text) {
    auto* l = new QLabel(text, this);
    m_labels << l;
    return l;
}

void TfrmEmailProperties::build() {
    edAccount = new QLineEdit(this);
    edSMTPServer = new QLineEdit(this);
    edSMTPUser = new QLineEdit(this);
    edSMTPPassword = new QLineEdit(this);
    edSMTPPassword->setEchoMode(QLineEdit::Password);
    edFromName = new QLineEdit(this);
    edFromEmail = new QLineEdit(this);
    mmSignature = new QPlainTextEdit(this);
    mmSignature->setLineWrapMode(QPlainTextEdit::NoWrap);
    sePort = new QSpinBox(this);
    // The port is kept within the TCP port range; model values outside it are clamped by the spin
    // box when shown.
    sePort->setRange(1, 65535);
    cbSecurity = new QComboBox(this);
    // fieldsFromModel and fieldsToModel cast between this list's index and SmtpSecurity, so the
    // texts must follow the enum's order.
    cbSecurity->addItems(SmtpSecurityTexts());
    cbSMTPAuthenticate = new QCheckBox(QStringLiteral("Authenticate"), this);
    cbSMTPSavePassword = new QCheckBox(QStringLiteral("Save password"), this);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Account"), this), 0, 0);
    grid->addWidget(edAccount, 0, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("Mail server")), 1, 0);
    grid->addWidget(edSMTPServer, 1, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("Port")), 2, 0);
    grid->addWidget(sePort, 2, 1);
    grid->addWidget(label(QStringLiteral("Security")), 2, 2);
    grid->addWidget(cbSecurity, 2, 3);
    m_userLabel = label(QStringLiteral("User"));
    m_passwordLabel = label(QStringLiteral("Password"));
    grid->addWidget(m_userLabel, 3, 0);
    grid->addWidget(edSMTPUser, 3, 1);
    grid->addWidget(m_passwordLabel, 3, 2);
    grid->addWidget(edSMTPPassword, 3, 3);
    grid->addWidget(label(QStringLiteral("Your name")), 4, 0);
    grid->addWidget(edFromName, 4, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("EMail address")), 5, 0);
    grid->addWidget(edFromEmail, 5, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("Message signature")), 6, 0, 1, 4);
    grid->addWidget(mmSignature, 7, 0, 1, 4);
    grid->addWidget(cbSMTPAuthenticate, 8, 0, 1, 2);
    grid->addWidget(cbSMTPSavePassword, 8, 2, 1, 2);
    // The sign-in rows start below the check boxes on row 8.
    buildSignIn(grid, 9);

    auto* buttons = new QDialogButtonBox(this);
    bnOK = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    bnCancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    bnOK->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    // edAccount is left out: the name only retitles the window and reaches the model in done, and
    // only on OK.
    for (QLineEdit* e : {edSMTPServer, edSMTPUser, edSMTPPassword, edFromName, edFromEmail}) {
        connect(e, &QLineEdit::textChanged, this, &TfrmEmailProperties::fieldsToModel);
    }
    connect(mmSignature, &QPlainTextEdit::textChanged, this, &TfrmEmailProperties::fieldsToModel);
    connect(sePort, &QSpinBox::valueChanged, this, &TfrmEmailProperties::fieldsToModel);
    connect(cbSecurity, &QComboBox::currentIndexChanged, this, &TfrmEmailProperties::fieldsToModel);
    connect(cbSMTPSavePassword, &QCheckBox::toggled, this, &TfrmEmailProperties::fieldsToModel);
    // fieldsToModel must run first so the model holds the new flag. cbSMTPAuthenticateClick then
    // enables the user and password fields as a group, and its closing updateSignInControls
    // disables the password again when a token takes its place.
    connect(cbSMTPAuthenticate, &QCheckBox::toggled, this, [this] {
        fieldsToModel();
        cbSMTPAuthenticateClick();
    });
    connect(edAccount, &QLineEdit::textChanged, this, &TfrmEmailProperties::edAccountChange);
}

// The sign-in method, the provider presets and, for OAuth 2.0, the endpoints, client ID,
// scope and "Sign in…".
void TfrmEmailProperties::buildSignIn(QGridLayout* grid, int row) {
    cbSignIn = new QComboBox(this);
    // As with the security list, the index is cast to SmtpSignIn, so the order of the texts must
    // match the enum.
    cbSignIn->addItems(SmtpSignInTexts());
    cbProvider = new QComboBox(this);
    // When the stored provider is not one of these names, fieldsFromModel selects the last entry.
    cbProvider->addItems(AccountPresets::names());
    edAuthorizeURL = new QLineEdit(this);
    edTokenURL = new QLineEdit(this);
    edClientID = new QLineEdit(this);
    edScope = new QLineEdit(this);
    lbSignInNotice = new QLabel(this);
    lbSignInNotice->setWordWrap(true);
    bnSignIn = new QPushButton(QStringLiteral("Sign &in…"), this);
    // Each row's label becomes the buddy of its field, and its text also serves as the field's
    // accessible name; row++ puts the six rows one below another.
    const struct {
        const char* text;
        QWidget* field;
    } rows[] = {{"Sign-in method", cbSignIn},
                {"Provider", cbProvider},
                {"Authorization endpoint", edAuthorizeURL},
                {"Token endpoint", edTokenURL},
                {"Client ID", edClientID},
                {"Scope", edScope}};
    for (const auto& r : rows) {
        QLabel* l = label(QString::fromUtf8(r.text));
        l->setBuddy(r.field);
        r.field->setAccessibleName(QString::fromUtf8(r.text));
        grid->addWidget(l, row, 0);
        grid->addWidget(r.field, row++, 1, 1, 3);
    }
    lbSignInNotice->setAccessibleName(QStringLiteral("Sign-in notice"));
    bnSignIn->setAccessibleName(QStringLiteral("Sign in"));
    // After the loop, row is one past "Scope", so the notice and the button share the next row.
    grid->addWidget(lbSignInNotice, row, 0, 1, 3);
    grid->addWidget(bnSignIn, row, 3);
    connect(cbSignIn, &QComboBox::currentIndexChanged, this, &TfrmEmailProperties::fieldsToModel);
    // activated fires only on a user's choice, so the setCurrentIndex in fieldsFromModel never
    // calls chooseProvider; the provider is not copied in fieldsToModel either.
    connect(cbProvider, &QComboBox::activated, this,
            [this] { m_accounts.chooseProvider(cbProvider->currentText()); });
    for (QLineEdit* e : {edAuthorizeURL, edTokenURL, edClientID, edScope}) {
        connect(e, &QLineEdit::textChanged, this, &TfrmEmailProperties::fieldsToModel);
    }
    connect(bnSignIn, &QPushButton::clicked, this, &TfrmEmailProperties::signInRequested);
}

void TfrmEmailProperties::updateSignInControls() {
    const EmailAccountType& a = m_accounts.editorFields();
    // Sign-in fields are usable only when the editor holds an account and "Authenticate" is
    // checked; the method itself is read from the model, not from the combo box.
    const bool signsIn = m_accounts.editorEnabled() && cbSMTPAuthenticate->isChecked();
    const bool byToken = signsIn && a.SignIn == SmtpSignIn::OAuth2;
    // Endpoints and scope are editable only for the entry AccountPresets counts as typed in. The
    // client ID is editable for any provider, so with OAuth 2.0 and a named preset, only the
    // client ID and "Sign in…" are enabled.
    const bool typed = AccountPresets::typedIn(cbProvider->currentText());
    cbSignIn->setEnabled(signsIn);
    cbProvider->setEnabled(m_accounts.editorEnabled());
    for (QLineEdit* e : {edAuthorizeURL, edTokenURL, edScope}) {
        e->setEnabled(byToken && typed);
    }
    edClientID->setEnabled(byToken);
    bnSignIn->setEnabled(byToken);
    // A token takes the password's place.
    edSMTPPassword->setEnabled(signsIn && !byToken);
    m_passwordLabel->setEnabled(signsIn && !byToken);
    cbSMTPSavePassword->setEnabled(signsIn && !byToken);
    const QString notice = byToken ? AccountPresets::notice(a) : QString();
    lbSignInNotice->setText(notice);
    // The notice takes no space unless OAuth 2.0 is in use and there is something to say.
    lbSignInNotice->setVisible(!notice.isEmpty());
}

void TfrmEmailProperties::fieldsFromModel() {
    // The rollback resets m_filling when the function returns, so edits made after the fill reach
    // the model again.
    const QScopedValueRollback filling(m_filling, true);
    const EmailAccountType& a = m_accounts.editorFields();
    edSMTPServer->setText(a.SMTPServer);
    edSMTPUser->setText(a.SMTPUser);
    edSMTPPassword->setText(a.SMTPPassword);
    edFromName->setText(a.FromName);
    edFromEmail->setText(a.FromEmail);
    // setPlainText clears the cursor position and undo history, so the text is replaced only when
    // it differs in LF form; an editorChanged caused by typing in the signature then leaves the
    // editor alone.
    if (mmSignature->toPlainText() != fromRecord(a.Signature)) {
        mmSignature->setPlainText(fromRecord(a.Signature));
    }
    sePort->setValue(a.SMTPPort);
    cbSecurity->setCurrentIndex(static_cast<int>(a.Security));
    cbSMTPAuthenticate->setChecked(a.SMTPAuthenticate);
    cbSMTPSavePassword->setChecked(a.SMTPSavePassword);
    cbSignIn->setCurrentIndex(static_cast<int>(a.SignIn));
    // Example: an empty or unknown provider gives -1 and selects the last entry.
    const int provider = static_cast<int>(AccountPresets::names().indexOf(a.OAuthProvider));
    cbProvider->setCurrentIndex(provider >= 0 ? provider : cbProvider->count() - 1);
    edAuthorizeURL->setText(a.OAuthAuthorizeURL);
    edTokenURL->setText(a.OAuthTokenURL);
    edClientID->setText(a.OAuthClientID);
    edScope->setText(a.OAuthScope);
    // Enabling follows the refilled values; the fill itself wrote nothing back, because m_filling
    // was set.
    updateSignInControls();
}

void TfrmEmailProperties::fieldsToModel() {
    // Change signals raised by fieldsFromModel land here and must not write a partly filled record
    // back.
    if (m_filling) {
        return;
    }
    // Starting from the model keeps what no control shows, such as the chosen provider.
    EmailAccountType a = m_accounts.editorFields();
    a.SMTPServer = edSMTPServer->text();
    a.SMTPUser = edSMTPUser->text();
    a.SMTPPassword = edSMTPPassword->text();
    a.FromName = edFromName->text();
    a.FromEmail = edFromEmail->text();
    a.Signature = toRecord(mmSignature->toPlainText());
    a.SMTPPort = sePort->value();
    // A combo box with no current entry reports -1, which is raised to the enum's first value.
    a.Security = static_cast<SmtpSecurity>(std::max(0, cbSecurity->currentIndex()));
    a.SMTPAuthenticate = cbSMTPAuthenticate->isChecked();
    a.SMTPSavePassword = cbSMTPSavePassword->isChecked();
    a.SignIn = static_cast<SmtpSignIn>(std::max(0, cbSignIn->currentIndex()));
    a.OAuthAuthorizeURL = edAuthorizeURL->text();
    a.OAuthTokenURL = edTokenURL->text();
    a.OAuthClientID = edClientID->text();
    a.OAuthScope = edScope->text();
    m_accounts.setEditorFields(a);
    updateSignInControls();
}

// Only the main fields and the m_labels labels follow editorEnabled here; the sign-in controls are
// set by updateSignInControls, and edAccount is never disabled.
void TfrmEmailProperties::UpdateEnableStatus() {
    const bool enabled = m_accounts.editorEnabled();
    for (QLabel* l : m_labels) {
        l->setEnabled(enabled);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{
             edSMTPServer, edSMTPUser, edSMTPPassword, edFromName, edFromEmail, mmSignature, sePort,
             cbSecurity, cbSMTPAuthenticate, cbSMTPSavePassword}) {
        w->setEnabled(enabled);
    }
    updateSignInControls();
}

void TfrmEmailProperties::cbSMTPAuthenticateClick() {
    // A disabled check box counts as unchecked, so an editor with no account keeps the user and
    // password fields off.
    const bool on = cbSMTPAuthenticate->isChecked() && cbSMTPAuthenticate->isEnabled();
    for (QWidget* w : std::initializer_list<QWidget*>{cbSMTPSavePassword, edSMTPUser, m_userLabel,
                                                      edSMTPPassword, m_passwordLabel}) {
        w->setEnabled(on);
    }
    updateSignInControls();
}

void TfrmEmailProperties::edAccountChange() {
    // Example: the name "Work" gives the title "Work Properties".
    setWindowTitle(edAccount->text() + QStringLiteral(" Properties"));
}

void TfrmEmailProperties::showEvent(QShowEvent* event) {
    // The model is told first, so editorName returns the name for this opening.
    m_accounts.editorShown();
    edAccount->setText(m_accounts.editorName());
    // Applies the authentication state to the user and password fields, which UpdateEnableStatus
    // enables without regard to it.
    cbSMTPAuthenticateClick();
    QDialog::showEvent(event);
}

void TfrmEmailProperties::done(int result) {
    const bool accepted = result == QDialog::Accepted;
    if (accepted) {
        // A changed name reaches the model only on OK; Cancel drops it.
        m_accounts.setEditorName(edAccount->text());
    }
    m_accounts.editorClosed(accepted);
    // The check reads the model after editorClosed has handled the close, so it sees the record as
    // it stands once the dialog is done.
    if (accepted && m_accounts.editorFields().SMTPSavePassword) {
        emit savePasswordChosen();
    }
    QDialog::done(result);
}
