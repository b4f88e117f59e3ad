#pragma once

#include <array>

#include "settings/EmailAccountType.h"

// The program-wide table of account records; record i belongs to entry i of the account
// list. Records at and behind the number of accounts may hold stale data.
class EmailAccounts {
  public:
    static constexpr int kCapacity = 100;

    static bool inRange(int index) { return index >= 0 && index < kCapacity; }

    // Out-of-range indexes read an empty record and are ignored on writing.
    const EmailAccountType& at(int index) const;
    void set(int index, const EmailAccountType& record);
    void reset(int index);
    // Record k := record k+1 for k from first to last - 1 (the removal of record first).
    void shiftUp(int first, int last);

  private:
    std::array<EmailAccountType, kCapacity> m_records;
};
