#pragma once

#include <optional>

#include "delivery/MailSender.h"

class QWidget;
class RecipientChooser;

// The Sent Items commands: send a message again to its own recipients, or forward it to
// recipients picked from the address book and keep the forwarded copy in Sent.
class SentDelivery : public MailSender {
    Q_OBJECT
  public:
    using MailSender::MailSender;

    // The message of row id; nothing when Sent is empty.
    void sendAgain(std::optional<qint64> id);
    // The chooser may be null: there is then no one to pick, as when the user cancels.
    void forward(std::optional<qint64> id, RecipientChooser* chooser, QWidget* parent);

  private:
    bool mayStartAfter(const QString& question);
    // Asks, starts the command and loads row id into message(), then `loaded`; the command
    // ends on the way without it on No, an empty table or a row that would not load.
    void startOnRow(const QString& question, std::optional<qint64> id,
                    std::function<void()> loaded);
    void sendForward();
};
