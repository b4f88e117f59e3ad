#pragma once

#include <QStringList>
#include <optional>

class QWidget;

// The address book as the commands that need recipients see it: the send command and Forward.
// The ticked addresses come back in table order; nothing when the user cancelled, which ends
// the asking command silently.
class RecipientChooser {
  public:
    virtual ~RecipientChooser() = default;
    virtual std::optional<QStringList> chooseRecipients(QWidget* parent) = 0;
};
