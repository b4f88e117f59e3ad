#pragma once

#include <QStringList>
#include <deque>
#include <optional>

#include "compose/RecipientChooser.h"

// An address book that hands back scripted answers in turn; nothing when they run out.
class ScriptedAddressBook : public RecipientChooser {
  public:
    std::optional<QStringList> chooseRecipients(QWidget*) override {
        ++asked;
        if (answers.empty()) {
            return std::nullopt;
        }
        // Taken apart rather than copied whole: GCC 12 at -O3 misreads a copied optional list
        // as uninitialised.
        const bool cancelled = !answers.front().has_value();
        QStringList answer = answers.front().value_or(QStringList{});
        answers.pop_front();
        if (cancelled) {
            return std::nullopt;
        }
        return answer;
    }
    std::deque<std::optional<QStringList>> answers;
    int asked = 0;
};
