#pragma once

#include <QObject>

class MailAccounts;
class OAuthSignIn;
class OAuthTokens;
class Prompts;

// "Sign in…" of the account editor: signs in the account the editor holds and tells the user
// how it went, through the prompts.
class AccountSignIn : public QObject {
    Q_OBJECT
  public:
    // None is owned.
    AccountSignIn(MailAccounts& accounts, OAuthTokens& tokens, Prompts& prompts,
                  QObject* parent = nullptr);
    ~AccountSignIn() override;

    void signIn();
    OAuthSignIn& flow() { return *m_flow; }

  signals:
    void finished(bool success);

  private:
    void onFinished(bool success, const QString& text);

    MailAccounts& m_accounts;
    Prompts& m_prompts;
    OAuthSignIn* m_flow;
};
