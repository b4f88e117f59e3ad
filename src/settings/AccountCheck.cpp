#include "settings/AccountCheck.h"

#include "settings/MailAccounts.h"
#include "settings/TfrmProperties.h"

bool AccountCheck::CheckSMTPandFrom(const MailAccounts& accounts,
                                    const std::function<void()>& showProperties) {
    const EmailAccountType& a = accounts.editorFields();
    if (!a.SMTPServer.isEmpty() && !a.FromEmail.isEmpty()) {
        return false;
    }
    struct Pending {
        Pending() { TfrmProperties::AccountPromptPending = true; }
        ~Pending() { TfrmProperties::AccountPromptPending = false; }
    } pending;
    showProperties();
    return true;
}
