#pragma once

#include <functional>

class Settings;

// The start-up and send check that the selected account can send.
class AccountCheck {
  public:
    // When the selected account has no mail server or no sender address, runs the Properties
    // command (all tabs) with the account prompt on, so the account editor opens at once.
    // Returns true when it did.
    static bool CheckSMTPandFrom(Settings& settings, const std::function<void()>& showProperties);
};
