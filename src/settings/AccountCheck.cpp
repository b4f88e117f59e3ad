/*
 * Opens the account editor when the sending account lacks a server or sender address; the prompt
 * flag is on only while showProperties runs.
 */
#include "settings/AccountCheck.h"

#include "settings/Settings.h"

bool AccountCheck::CheckSMTPandFrom(Settings& settings,
                                    const std::function<void()>& showProperties) {
    const EmailAccountType& a = settings.accounts().sendingAccount();
    if (!a.SMTPServer.isEmpty() && !a.FromEmail.isEmpty()) {
        return false;
    }
    settings.setAccountPromptPending(true);
    showProperties();
    settings.setAccountPromptPending(false);
    return true;
}
