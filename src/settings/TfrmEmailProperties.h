#pragma once

#include <QDialog>

#include "settings/MailAccounts.h"

class QCheckBox;
class QGridLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

// The account editor. Its fields show the selected account of the accounts it is given; every
// edit goes straight into that model, which the sending code reads.
class TfrmEmailProperties : public QDialog {
    Q_OBJECT
  public:
    // The accounts are not owned and must outlive the editor.
    explicit TfrmEmailProperties(MailAccounts& accounts, QWidget* parent = nullptr);

    MailAccounts& accounts() { return m_accounts; }
    const MailAccounts& accounts() const { return m_accounts; }
    // The sender text of the From header: name, " <", address, ">".
    QString cbFrom() const { return m_accounts.editorFields().fromText(); }

    // Enables or empties the fields as the selection says (the model's UpdateEnableStatus
    // ends here through editorChanged).
    void UpdateEnableStatus();

    QLineEdit* edAccount = nullptr;
    QLineEdit* edSMTPServer = nullptr;
    QLineEdit* edSMTPUser = nullptr;
    QLineEdit* edSMTPPassword = nullptr;
    QLineEdit* edFromName = nullptr;
    QLineEdit* edFromEmail = nullptr;
    QPlainTextEdit* mmSignature = nullptr;
    QSpinBox* sePort = nullptr;
    QComboBox* cbSecurity = nullptr;
    QCheckBox* cbSMTPAuthenticate = nullptr;
    QCheckBox* cbSMTPSavePassword = nullptr;
    QComboBox* cbSignIn = nullptr;
    QComboBox* cbProvider = nullptr;
    QLineEdit* edAuthorizeURL = nullptr;
    QLineEdit* edTokenURL = nullptr;
    QLineEdit* edClientID = nullptr;
    QLineEdit* edScope = nullptr;
    QLabel* lbSignInNotice = nullptr;
    QPushButton* bnSignIn = nullptr;
    QPushButton* bnOK = nullptr;
    QPushButton* bnCancel = nullptr;

  signals:
    // Closed with OK while "Save password" is checked.
    void savePasswordChosen();
    // "Sign in…": the OAuth 2.0 sign-in of the account the editor holds.
    void signInRequested();

  protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

  private:
    void build();
    void buildSignIn(QGridLayout* grid, int row);
    void updateSignInControls();
    QLabel* label(const QString& text);
    void fieldsFromModel();
    void fieldsToModel();
    void edAccountChange();
    void cbSMTPAuthenticateClick();

    MailAccounts& m_accounts;
    QList<QLabel*> m_labels;  // "Mail server" .. "Message signature"
    QLabel* m_userLabel = nullptr;
    QLabel* m_passwordLabel = nullptr;
    bool m_filling = false;
};
