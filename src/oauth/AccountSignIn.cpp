/*
 * Connects the account editor's sign-in to the OAuth flow: it builds the account from the editor's
 * fields and starts the flow, then shows the flow's closing text as information or error before
 * passing the outcome on.
 */
#include "oauth/AccountSignIn.h"

#include "oauth/OAuthAccount.h"
#include "oauth/OAuthSignIn.h"
#include "settings/MailAccounts.h"
#include "util/Prompts.h"

// The flow is made a child of this object, so Qt deletes it along with this object.
AccountSignIn::AccountSignIn(MailAccounts& accounts, OAuthTokens& tokens, Prompts& prompts,
                             QObject* parent)
    : QObject(parent),
      m_accounts(accounts),
      m_prompts(prompts),
      m_flow(new OAuthSignIn(tokens, this)) {
    connect(m_flow, &OAuthSignIn::finished, this, &AccountSignIn::onFinished);
}

AccountSignIn::~AccountSignIn() = default;

void AccountSignIn::signIn() {
    // A second click while the browser is open starts over: the first page's answer is refused.
    m_flow->start(OAuthAccount::of(m_accounts.editorFields()));
}

// The text is shown through the prompts before finished is emitted.
void AccountSignIn::onFinished(bool success, const QString& text) {
    if (success)
        m_prompts.information(text);
    else
        m_prompts.error(text);
    emit finished(success);
}
